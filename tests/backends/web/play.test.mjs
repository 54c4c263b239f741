// Mouse play on the page: the pressed look, a release outside the field, flags with the right
// button and no context menu, the face and F3; a touch tap, a hold and a moved press; a scripted
// game won, its best time in localStorage at once and in "Лучшие игроки" after a reload; F12.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {BROWSERS} from '../../../scripts/web/browsers.mjs';
import {
  CLOSED, FLAGGED, LEVEL1_MINES, OPENED, PRESSED, canvasArea, cellLook, cellPoint, clickCell, clickFace, displayDigits,
  faceHeight, lastClick, menu, openGame, pressCell, records, releaseAt, rndFor, tick, waitForMessage, winGame,
  withBrowser,
} from './game.mjs';

const SCRIPTED = rndFor(LEVEL1_MINES, 9, 9);

for (const name of BROWSERS) {
  describe(`mouse play in ${name}`, () => {
    const state = withBrowser(name);

    test('the resting field ignores the mouse; F3 starts a game', async () => {
      const page = await openGame(state, {search: SCRIPTED});
      await clickCell(page, 1, 1);
      assert.equal(await cellLook(page, 1, 1), CLOSED);
      await page.keyboard.press('F3');
      await clickCell(page, 1, 1);
      assert.equal(await cellLook(page, 1, 1), OPENED);
      assert.deepEqual(page.problems, []);
      await page.close();
    });

    test('a held press shows the pressed tile; the release outside the field opens that cell', async () => {
      const page = await openGame(state, {search: SCRIPTED});
      await page.keyboard.press('F3');
      await pressCell(page, 2, 3);
      assert.equal(await cellLook(page, 2, 3), PRESSED);
      await releaseAt(page, 5, 5);
      assert.equal(await cellLook(page, 2, 3), OPENED);
      assert.equal(await cellLook(page, 9, 9), CLOSED);
      await page.close();
    });

    test('the right button sets and takes away a flag, without the page\'s context menu', async () => {
      const page = await openGame(state, {search: SCRIPTED});
      await page.keyboard.press('F3');
      const minesBefore = await displayDigits(page, 'mines');
      await clickCell(page, 9, 9, 'right');
      assert.equal(await cellLook(page, 9, 9), FLAGGED);
      assert.notDeepEqual(await displayDigits(page, 'mines'), minesBefore);
      // What a screen reader reads of the panel follows it.
      assert.deepEqual(await page.$$eval('.vermo-form[data-caption="Вермо"] .vermo-inside > canvas',
        (all) => all.map((c) => [c.getAttribute('role'), c.getAttribute('aria-label')])),
      [['status', 'Осталось мин: 9'], ['button', 'Новая игра'], ['timer', 'Время: 0']]);
      await clickCell(page, 9, 9, 'right');
      assert.equal(await cellLook(page, 9, 9), CLOSED);
      assert.deepEqual(await displayDigits(page, 'mines'), minesBefore);
      const menuShown = await page.evaluate(() =>
        document.querySelector('canvas.vermo-canvas').dispatchEvent(
          new MouseEvent('contextmenu', {bubbles: true, cancelable: true, button: 2})));
      assert.equal(menuShown, false);
      await page.close();
    });

    test('a tap on a touch screen opens a cell as the left button does', async () => {
      const page = await openGame(state, {search: SCRIPTED, touch: true});
      await page.keyboard.press('F3');
      const at = await cellPoint(page, 2, 3);
      await page.touchscreen.tap(at.x, at.y);
      assert.equal(await cellLook(page, 2, 3), OPENED);
      assert.equal(await cellLook(page, 9, 9), CLOSED);
      await page.close();
    });

    // The half second passes at a tick; a press released or moved before it is a tap. A move
    // under Chromium's touch slop (about 15 pixels) never reaches the page, so this one is longer.
    for (const {name: pressName, heldPast, moved, look} of [
      {name: 'held still past the half second sets a flag', heldPast: true, moved: 0, look: FLAGGED},
      {name: 'released before the half second opens the cell', heldPast: false, moved: 0, look: OPENED},
      {name: 'moved before the half second is no hold; it opens the cell', heldPast: true, moved: 20, look: OPENED},
    ]) {
      test(`a touch press ${pressName}`, async () => {
        const page = await openGame(state, {search: SCRIPTED, touch: true});
        await page.keyboard.press('F3');
        const minesBefore = await displayDigits(page, 'mines');
        const at = await cellPoint(page, 2, 3);
        await page.touchscreen.touchStart(at.x, at.y);
        assert.equal(await cellLook(page, 2, 3), PRESSED);
        if (moved) await page.touchscreen.touchMove(at.x + moved, at.y);
        if (heldPast) await tick(page);
        // Held, the cell keeps the pressed look the mouse gives it until the release. (A browser
        // may take the move for a pan and cancel the press: then the cell is open already.)
        if (!moved) assert.equal(await cellLook(page, 2, 3), PRESSED);
        await page.touchscreen.touchEnd();
        // A wait left behind by the release would turn the next tick into a hold.
        await tick(page);
        assert.equal(await cellLook(page, 2, 3), look);
        assert.equal(await cellLook(page, 9, 9), CLOSED);
        const minesShown = await displayDigits(page, 'mines');
        if (look === FLAGGED) assert.notDeepEqual(minesShown, minesBefore);
        else assert.deepEqual(minesShown, minesBefore);
        assert.deepEqual(page.problems, []);
        await page.close();
      });
    }

    test('a mine lost shows the sad face; the face starts a new game with the smile', async () => {
      const page = await openGame(state, {search: SCRIPTED});
      await page.keyboard.press('F3');
      await clickCell(page, 5, 9);
      assert.equal(await faceHeight(page), 30);
      await clickFace(page);
      assert.equal(await faceHeight(page), 29);
      assert.equal(await cellLook(page, 5, 9), CLOSED);
      await clickCell(page, 5, 5);
      assert.equal(await cellLook(page, 5, 5), OPENED);
      await page.close();
    });

    test('a game won keeps its best time in localStorage at once and shows it after a reload', async () => {
      const page = await openGame(state, {search: SCRIPTED, records: 'e703e703e703'});
      await page.keyboard.press('F3');
      await tick(page, 3);
      const shownTime = await displayDigits(page, 'timer');
      await winGame(page, LEVEL1_MINES);
      await lastClick(page);
      await waitForMessage(page, 'Вы выиграли!');
      // Saved before the message is closed: the page may be closed in between.
      assert.equal(await records(page), '0300e703e703');
      await page.click('.vermo-ok');

      await page.reload({waitUntil: 'load'});
      await page.waitForFunction(() => performance.getEntriesByName('vermo-first-frame').length > 0);
      await menu(page, 'Лучшие игроки');
      const winners = '.vermo-form[data-caption="Лучшие игроки"]';
      await page.waitForSelector(winners, {visible: true});
      const [pic1] = await page.$$(`${winners} canvas.vermo-canvas`);
      assert.deepEqual(await canvasArea(pic1, 2, 2, 38, 21), shownTime);
      assert.deepEqual(page.problems, []);
      await page.close();
    });

    test('F12 saves the times and ends the game; the page offers to start again', async () => {
      const page = await openGame(state, {search: SCRIPTED, records: '2a006400e703'});
      await page.keyboard.press('F12');
      await page.waitForFunction(() => !document.querySelector('.vermo-form'));
      assert.equal(await records(page), '2a006400e703');
      assert.ok(await page.$('#vermo-line button'));
      await Promise.all([page.waitForNavigation(), page.click('#vermo-line button')]);
      await page.waitForFunction(() => performance.getEntriesByName('vermo-first-frame').length > 0);
      assert.ok(await page.$('.vermo-form[data-caption="Вермо"]'));
      await page.close();
    });
  });
}
