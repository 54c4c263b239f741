// A browser the game cannot start in is told why, in one line in place of the game: scripts
// turned off, no WebAssembly, or an API the page needs missing. The game's script then never runs.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {BROWSERS, launch} from '../../../scripts/web/browsers.mjs';
import {serve} from '../../../scripts/web/serve.mjs';
import {TEST_SITE, openGame, withBrowser} from './game.mjs';

const OLD = (api) => `Вермо не может начаться: браузер слишком стар (нет ${api}), обновите его.`;

// Each takes one thing away before the page's own script runs.
const LACKING = [
  {name: 'no WebAssembly', take: () => { delete window.WebAssembly; },
    line: 'Вермо не может начаться: браузер не выполняет WebAssembly.'},
  {name: 'a media query list that takes no listener', line: OLD('matchMedia'), take: () => {
    Object.defineProperty(MediaQueryList.prototype, 'addEventListener', {value: undefined, configurable: true});
  }},
  {name: 'no ImageData to build', line: OLD('ImageData'), take: () => { window.ImageData = undefined; }},
];

// What the page shows: the line, whether a window of the game stands, whether its script ran.
async function shown(page) {
  return page.evaluate(() => ({
    line: Array.from(document.querySelectorAll('.vermo-cannot'), (e) => e.textContent).join('|'),
    game: !!document.querySelector('.vermo-form'),
    ran: typeof window.Module !== 'undefined',
  }));
}

for (const name of BROWSERS) {
  describe(`a page that cannot start in ${name}`, () => {
    const state = withBrowser(name);

    for (const {name: lack, take, line} of LACKING) {
      test(`with ${lack} says so in place of the game`, async () => {
        const page = await state.browser.newPage();
        const problems = [];
        page.on('pageerror', (e) => problems.push(e.message));
        await page.evaluateOnNewDocument(take);
        await page.goto(state.server.url, {waitUntil: 'load'});
        assert.deepEqual(await shown(page), {line, game: false, ran: false});
        assert.deepEqual(problems, []);
        await page.close();
      });
    }

    test('with scripts turned off says so in place of the game', async () => {
      const server = await serve(TEST_SITE, 0);
      const browser = await launch(name, {javascript: false});
      try {
        const page = await browser.newPage();
        await page.goto(server.url, {waitUntil: 'load'});
        const text = await page.$eval('#vermo-desk', (e) => e.innerText.trim());
        assert.equal(text, 'Вермо не может начаться: в браузере выключен JavaScript.');
      } finally {
        await browser.close();
        await server.close();
      }
    });

    test('with all it needs starts the game and says nothing of the kind', async () => {
      const page = await openGame(state);
      assert.deepEqual(await shown(page), {line: '', game: true, ran: true});
      await page.close();
    });
  });
}
