// The best times across tabs and without storage, and the page offline after one visit.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {BROWSERS, loadGame} from '../../../scripts/web/browsers.mjs';
import {serve} from '../../../scripts/web/serve.mjs';
import {
  LEVEL1_MINES, LEVEL2_MINES, RECORDS, RELEASE_SITE, cellLook, clickCell, clickInPage, lastClick, menu, openGame,
  records, rndFor, tick, waitForMessage, winGame, withBrowser,
} from './game.mjs';

const ASIDE = `${RECORDS}.unreadable`;

// What the page finds under its key, and what each of these leaves after a level-1 win in 50
// seconds and F12: `after` under the key, `aside` under the key of a value that could not be
// read, `line` under the game; `greeted` when 50 seconds is a new best time of what was read.
const STORED_VALUES = [
  {name: 'none: a first visitor\'s first win keeps its time', stored: null, greeted: true, after: '320000000000'},
  {name: 'upper case', stored: '2A006400E703', after: '2a006400e703'},
  {name: 'blanks around it', stored: ' 2a006400e703\n', after: '2a006400e703'},
  {name: 'too long: the bytes past the three times stay', stored: '2a006400e703ff00ff', after: '2a006400e703ff00ff'},
  {name: 'too short: the times past its end are 0', stored: '2a00', after: '2a0000000000'},
  {name: 'odd length', stored: '2a006400e70', greeted: true, after: '320000000000', aside: '2a006400e70', line: ASIDE},
  {name: 'not hex', stored: '2a006400e7g3', greeted: true, after: '320000000000', aside: '2a006400e7g3', line: ASIDE},
  {name: 'not hex, with one set aside before', stored: 'zz', storage: {[ASIDE]: 'yy'}, greeted: true,
    after: '320000000000', aside: 'yy', asideToo: 'zz', line: `${ASIDE}.2`},
  {name: 'storage full: a better time still saved', stored: '3c006400e703', fullStorage: true, greeted: true,
    after: '32006400e703'},
  {name: 'storage full: a value not read stays as it is', stored: 'zz', fullStorage: true, greeted: true, after: 'zz',
    line: 'не сохранятся'},
];

for (const name of BROWSERS) {
  describe(`best times in ${name}`, () => {
    const state = withBrowser(name);

    // The lock is held by a third page of the origin while both tabs end their games, so both
    // have read the stored times before either may save: the one that saves second must read
    // again under the lock, and the first must give the lock back, or a time is lost. The
    // pauses between tries for the lock end at the tests' ticks.
    test('two tabs ending together keep both new best times, and give the lock back', async () => {
      const one = await openGame(state, {search: rndFor(LEVEL1_MINES, 9, 9), records: 'e703e703e703'});
      const two = await openGame(state, {search: rndFor(LEVEL2_MINES, 16, 16)});
      const holder = await state.browser.newPage();
      // Any page of the origin: a missing file's will do.
      await holder.goto(state.server.url + 'lock-holder');
      await one.bringToFront();
      await one.keyboard.press('F3');
      await tick(one, 3);
      await winGame(one, LEVEL1_MINES);
      await two.bringToFront();
      await menu(two, 'Игра', 'Любитель');
      await tick(two, 5);
      await winGame(two, LEVEL2_MINES, [16, 1]);
      await holder.evaluate((key) => new Promise((held) => {
        navigator.locks.request(key, () => new Promise((release) => {
          window.release = release;
          held();
        }));
      }), RECORDS);
      // The last clicks from inside each page (a tab in the background takes no input from the
      // test); each save reads the times and finds the lock taken.
      await clickInPage(one, 1, 1);
      await clickInPage(two, 16, 1);
      await holder.evaluate(() => window.release());
      // A save that never ends (a lock never given back) fails here, with a word of why.
      const won = (page) => page.waitForFunction(() => {
        window.vermoTest.tick();
        return !!document.querySelector('.vermo-msgbox');
      }, {polling: 20, timeout: 10000}).catch(() => assert.fail('a tab\'s save never ended: is a lock held for ever?'));
      await Promise.all([won(one), won(two)]);
      await Promise.all([waitForMessage(one, 'Вы выиграли!'), waitForMessage(two, 'Вы выиграли!')]);
      assert.equal(await records(one), '03000500e703');
      assert.equal(await records(two), '03000500e703');
      const held = await holder.evaluate(async () => (await navigator.locks.query()).held.map((l) => l.name));
      assert.deepEqual(held, []);
      assert.deepEqual([...one.problems, ...two.problems], []);
      await holder.close();
      await one.close();
      await two.close();
    });

    test('with storage blocked the game plays and the page says once that times cannot be kept', async () => {
      const page = await state.browser.newPage();
      await page.setViewport({width: 640, height: 480});
      await page.evaluateOnNewDocument(() => {
        Object.defineProperty(window, 'localStorage', {
          get() { throw new DOMException('The operation is insecure.', 'SecurityError'); },
        });
      });
      const problems = [];
      page.on('pageerror', (e) => problems.push(e.message));
      await loadGame(page, state.server.url + rndFor(LEVEL1_MINES, 9, 9));
      const line = await page.$eval('#vermo-line', (e) => e.textContent);
      assert.match(line, /Лучшие времена не сохранятся/);
      await page.keyboard.press('F3');
      await tick(page, 2);
      await winGame(page, LEVEL1_MINES);
      await lastClick(page);
      await waitForMessage(page, 'Вы выиграли!');
      await page.click('.vermo-ok');
      await page.keyboard.press('F12');
      await page.waitForFunction(() => !document.querySelector('.vermo-form'));
      assert.deepEqual(problems, []);
      await page.close();
    });
  });

  describe(`stored best times in ${name}`, () => {
    const state = withBrowser(name);

    for (const c of STORED_VALUES) {
      test(`a stored value ${c.name}`, async () => {
        const page = await openGame(state, {search: rndFor(LEVEL1_MINES, 9, 9), records: c.stored,
          storage: c.storage, fullStorage: c.fullStorage});
        try {
          const line = await page.$eval('#vermo-line', (e) => e.textContent);
          if (c.line) assert.ok(line.includes(c.line), line);
          else assert.equal(line, '');
          await page.keyboard.press('F3');
          await tick(page, 50);
          await winGame(page, LEVEL1_MINES);
          await lastClick(page);
          if (c.greeted) {
            await waitForMessage(page, 'Вы выиграли!');
            // Saved before the message is closed: the page may be closed in between.
            assert.equal(await records(page), c.after);
            await page.click('.vermo-ok');
          }
          assert.equal(await page.$('.vermo-msgbox'), null);
          await page.keyboard.press('F12');
          await page.waitForFunction(() => !document.querySelector('.vermo-form'));
          assert.equal(await records(page), c.after);
          const aside = await page.evaluate((key) => [localStorage.getItem(key), localStorage.getItem(`${key}.2`)], ASIDE);
          assert.deepEqual(aside, [c.aside ?? null, c.asideToo ?? null]);
          assert.deepEqual(page.problems, []);
        } finally {
          await page.evaluate(() => localStorage.clear());
          await page.close();
        }
      });
    }
  });

  describe(`offline in ${name}`, () => {
    const state = withBrowser(name, RELEASE_SITE);

    test('after one visit a reload with the server stopped still plays', async () => {
      const page = await state.browser.newPage();
      await page.setViewport({width: 640, height: 480});
      await loadGame(page, state.server.url);
      await page.evaluate(async () => {
        await navigator.serviceWorker.ready;
      });
      await state.server.close();
      await page.reload({waitUntil: 'load'});
      await page.waitForFunction(() => performance.getEntriesByName('vermo-first-frame').length > 0);
      await page.keyboard.press('F3');
      await clickCell(page, 5, 5);
      assert.notEqual(await cellLook(page, 5, 5), 'closed');
      assert.equal(await page.evaluate(() => !!navigator.serviceWorker.controller), true);
      state.server = null;
      await page.close();
    });
  });
}
