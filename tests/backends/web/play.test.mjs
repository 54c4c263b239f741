// Mouse play on the page: the pressed look, the left and the middle button, a release outside
// the field, flags with the right button and no context menu, the face and F3; the menu's
// windows, where they open and the keys they keep from the game behind them; a touch tap and
// hold, and the gestures that are neither (a swipe, a pinch, a second finger, a cancel) leaving
// the field as it was; a scripted
// game won, its best time in localStorage at once and in "Лучшие игроки" after a reload; a
// win's message opening a frame after the win is shown, nothing reaching the game meanwhile; F12.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {BROWSERS} from '../../../scripts/web/browsers.mjs';
import {
  CLOSED, FLAGGED, LEVEL1_MINES, OPENED, PRESSED, canvasArea, cellLook, cellPoint, clickCell, clickFace, customField,
  displayDigits, faceHeight, facePoint, fieldBox, fieldPixels, fieldState, handles, lastClick, menu, openGame, pressCell, records,
  releaseAt, rndFor, tick, waitForMessage, winGame, withBrowser,
} from './game.mjs';

const SCRIPTED = rndFor(LEVEL1_MINES, 9, 9);
const MAIN = '.vermo-form[data-caption="Вермо"]';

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

    // The left and the middle button both open; the cell shows pressed while the button is down.
    for (const button of ['left', 'middle']) {
      test(`the ${button} button presses a cell and opens it`, async () => {
        const page = await openGame(state, {search: SCRIPTED});
        await page.keyboard.press('F3');
        await pressCell(page, 2, 3, button);
        assert.equal(await cellLook(page, 2, 3), PRESSED);
        await page.mouse.up({button});
        assert.equal(await cellLook(page, 2, 3), OPENED);
        assert.equal(await cellLook(page, 9, 9), CLOSED);
        assert.deepEqual(page.problems, []);
        await page.close();
      });
    }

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

    // At a fractional ratio a CSS pixel is more than a screen pixel: each screen pixel column
    // of a row must still reach its own cell, the border columns between cells included.
    // Firefox's driver takes the mouse only to whole CSS pixels: there the page gets the
    // events a mouse would send it, at the fractional place, from the page itself.
    const rightClickAt = name === 'chromium'
      ? (page, x, y) => page.mouse.click(x, y, {button: 'right'})
      : (page, x, y) => page.evaluate((x, y) => {
        const at = {clientX: x, clientY: y, button: 2, buttons: 2, bubbles: true, pointerType: 'mouse', isPrimary: true};
        const target = document.elementFromPoint(x, y);
        target.dispatchEvent(new PointerEvent('pointerdown', at));
        target.dispatchEvent(new MouseEvent('mousedown', at));
        target.dispatchEvent(new PointerEvent('pointerup', {...at, buttons: 0}));
        target.dispatchEvent(new MouseEvent('mouseup', {...at, buttons: 0}));
      }, x, y);
    test('at device pixel ratio 1.5 every screen pixel column presses its own cell', async () => {
      const ratio = 1.5;
      const page = await openGame(state, {search: SCRIPTED, ratio});
      await page.keyboard.press('F3');
      const {x: left, y: top} = await fieldBox(page);
      const y = top + (2 + 8.5) / ratio;
      const wrong = [];
      for (let column = 2; column < 2 + 9 * 17; ++column) {
        const i = Math.floor((column - 2) / 17) + 1;
        // A quarter into the column: a browser may round the place to a whole screen pixel.
        const x = left + (column + 0.25) / ratio;
        await rightClickAt(page, x, y);
        if ((await cellLook(page, i, 1)) !== FLAGGED) wrong.push(column);
        await rightClickAt(page, x, y);
      }
      assert.deepEqual(wrong, []);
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

    // The hold's half second on the test build's own clock: 499 ms is still a tap.
    for (const {name: pressName, held, look} of [
      {name: 'held still for half a second sets a flag', held: 500, look: FLAGGED},
      {name: 'released a moment before the half second opens the cell', held: 499, look: OPENED},
    ]) {
      test(`a touch press ${pressName}`, async () => {
        const page = await openGame(state, {search: SCRIPTED, touch: true});
        await page.keyboard.press('F3');
        const minesBefore = await displayDigits(page, 'mines');
        const at = await cellPoint(page, 2, 3);
        const finger = await page.touchscreen.touchStart(at.x, at.y);
        assert.equal(await cellLook(page, 2, 3), PRESSED);
        await tick(page, 1, held);
        // Held, the cell keeps the pressed look the mouse gives it until the release.
        assert.equal(await cellLook(page, 2, 3), PRESSED);
        await finger.end();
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

    // A gesture that is no tap leaves every cell as it was, then a tap still plays. Moves are
    // long: Chromium keeps a move under its own touch slop (about 15 pixels) from the page.
    const cancelled = [
      {name: 'a swipe', async gesture(page, at) {
        const finger = await page.touchscreen.touchStart(at.x, at.y);
        for (let dx = 10; dx <= 60; dx += 10) await finger.move(at.x + dx, at.y + dx / 2);
        await finger.end();
      }},
      {name: 'a move past the slop and back', async gesture(page, at) {
        const finger = await page.touchscreen.touchStart(at.x, at.y);
        await finger.move(at.x + 30, at.y);
        await finger.move(at.x, at.y);
        await finger.end();
      }},
      {name: 'a hold that then moves away', async gesture(page, at) {
        const finger = await page.touchscreen.touchStart(at.x, at.y);
        await tick(page, 1, 500);
        await finger.move(at.x, at.y + 40);
        await finger.end();
      }},
      {name: 'a pinch', async gesture(page, at) {
        const one = await page.touchscreen.touchStart(at.x, at.y);
        const two = await page.touchscreen.touchStart(at.x + 34, at.y + 34);
        await one.move(at.x - 20, at.y - 20);
        await two.move(at.x + 54, at.y + 54);
        await two.end();
        await one.end();
      }},
      {name: 'a second finger that taps', async gesture(page, at) {
        const one = await page.touchscreen.touchStart(at.x, at.y);
        const two = await page.touchscreen.touchStart(at.x + 34, at.y);
        await two.end();
        await one.end();
      }},
      {name: 'a touch the browser takes over (pointercancel)', async gesture(page, at) {
        await page.evaluate(() => window.addEventListener('pointerdown', (e) => { window.lastFinger = e.pointerId; }, true));
        const finger = await page.touchscreen.touchStart(at.x, at.y);
        await page.evaluate((x, y) => document.elementFromPoint(x, y).dispatchEvent(new PointerEvent('pointercancel', {
          pointerId: window.lastFinger, pointerType: 'touch', bubbles: true})), at.x, at.y);
        await tick(page, 1, 500);
        await finger.end();
      }},
    ];
    for (const {name: gestureName, gesture} of cancelled) {
      test(`${gestureName} from the field opens and flags nothing`, async () => {
        const page = await openGame(state, {search: SCRIPTED, touch: true});
        await page.keyboard.press('F3');
        const before = await fieldPixels(page);
        const minesBefore = await displayDigits(page, 'mines');
        // (5, 9) holds a mine: a press played there would lose the game.
        await gesture(page, await cellPoint(page, 5, 9));
        await tick(page);
        assert.deepEqual(await fieldPixels(page), before);
        assert.deepEqual(await displayDigits(page, 'mines'), minesBefore);
        assert.equal(await faceHeight(page), 29);
        const at = await cellPoint(page, 2, 3);
        await page.touchscreen.tap(at.x, at.y);
        assert.equal(await cellLook(page, 2, 3), OPENED);
        assert.deepEqual(page.problems, []);
        await page.close();
      });
    }

    // The menu's two windows: the best players centred over the main window, the custom field
    // a step down from its corner, as a desktop places a new window; keys pressed while one is
    // open reach neither the game behind it nor its menu.
    for (const {caption, open, centred} of [
      {caption: 'Лучшие игроки', open: ['Лучшие игроки'], centred: true},
      {caption: 'Другой уровень', open: ['Игра', 'Другой...'], centred: false},
    ]) {
      test(`"${caption}" opens ${centred ? 'centred over' : 'a step down from'} the game, and F3, F12 and Alt+И stay in it`, async () => {
        const page = await openGame(state, {search: SCRIPTED});
        await menu(page, ...open);
        const form = `.vermo-form[data-caption="${caption}"]`;
        await page.waitForSelector(form, {visible: true});
        const main = await (await page.$(MAIN)).boundingBox();
        const box = await (await page.$(form)).boundingBox();
        const at = (b) => (centred ? [b.x + b.width / 2, b.y + b.height / 2] : [b.x, b.y]);
        const [mx, my] = at(main), [bx, by] = at(box);
        const [dx, dy] = centred ? [0, 0] : [25, 25];
        assert.ok(Math.abs(bx - mx - dx) <= 1 && Math.abs(by - my - dy) <= 1, `at (${bx}, ${by}), the game at (${mx}, ${my})`);
        await page.keyboard.press('F3');
        await page.keyboard.press('F12');
        await page.keyboard.down('Alt');
        await page.keyboard.press('KeyB');
        await page.keyboard.up('Alt');
        assert.equal(await page.$('.vermo-menu-title.open'), null);
        await page.click(`${form} .vermo-close`);
        await page.waitForSelector(form, {hidden: true});
        // The game did not end; behind the best players, still the resting field of the start
        // (closing the custom field starts its game all the same).
        assert.ok(await page.$(MAIN));
        await clickCell(page, 1, 1);
        assert.equal(await cellLook(page, 1, 1), centred ? CLOSED : OPENED);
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

    // A custom field's win opens its message from the winning release itself, in the task that
    // drew the opened field (a level's win first keeps its best time). Until the frame after the
    // one that shows the field, only the message's backdrop is there: neither a click, hit where
    // a mouse's would land, nor the game's keys may reach the game, and the keys are kept from
    // the browser as well. The about box follows no drawing and opens at once.
    test('a win\'s message opens a frame after the field shows the win, its backdrop keeping clicks and keys from the game meanwhile', async () => {
      const page = await openGame(state, {search: SCRIPTED});
      // The custom game draws the same script: the same ten mines, on a field of the same size.
      await customField(page, 9, 9, 10);
      await page.waitForFunction(() => document.querySelector('[aria-label="Поле"]').getAttribute('aria-description')
        .endsWith('идёт игра'), {polling: 20});
      await tick(page, 2);
      const timer = await displayDigits(page, 'timer');
      for (const [i, j] of LEVEL1_MINES) await clickCell(page, i, j, 'right');
      const gap = await page.evaluate((cell, face) => {
        const click = (at) => {
          const target = document.elementFromPoint(at.x, at.y);
          const init = {clientX: at.x, clientY: at.y, button: 0, detail: 1, bubbles: true, cancelable: true, view: window};
          target.dispatchEvent(new MouseEvent('mousedown', {...init, buttons: 1}));
          target.dispatchEvent(new MouseEvent('mouseup', init));
          target.dispatchEvent(new MouseEvent('click', init));
          return target.className;
        };
        // Whether the page kept the key from the browser.
        const key = (name) => !(document.activeElement || document.body).dispatchEvent(
          new KeyboardEvent('keydown', {key: name, code: name, bubbles: true, cancelable: true}));
        const canvas = document.elementFromPoint(cell.x, cell.y);
        window.vermoOpenedAt = null;
        let frames = 0;
        new MutationObserver((_, observer) => {
          if (!document.querySelector('.vermo-msgbox')) return;
          window.vermoOpenedAt = frames;
          observer.disconnect();
        }).observe(document.body, {childList: true, subtree: true});
        // The release that opens every cell left: the flags hold all the mines.
        click(cell);
        // Asked for after the message's own wait began: a message opened in the first frame
        // is seen there before this count.
        const count = () => {
          ++frames;
          if (window.vermoOpenedAt === null) requestAnimationFrame(count);
        };
        requestAnimationFrame(count);
        const won = {
          pixels: Array.from(canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data),
          state: document.querySelector('[aria-label="Поле"]').getAttribute('aria-description'),
        };
        return {
          won, hits: [click(cell), click(face)], keys: [key('F3'), key('F1')],
          opened: document.querySelectorAll('.vermo-msgbox').length,
        };
      }, await cellPoint(page, 1, 1), await facePoint(page));
      assert.ok(gap.won.state.endsWith('игра выиграна'), gap.won.state);
      assert.deepEqual({hits: gap.hits, keys: gap.keys, opened: gap.opened},
        {hits: ['vermo-backdrop', 'vermo-backdrop'], keys: [true, true], opened: 0});

      const unchanged = async () => {
        assert.deepEqual(await fieldPixels(page), gap.won.pixels);
        assert.deepEqual(await displayDigits(page, 'timer'), timer);
        assert.equal(await fieldState(page), gap.won.state);
      };
      await waitForMessage(page, 'Вы выиграли!');
      const {frame, ...shown} = await page.evaluate(() => ({
        frame: window.vermoOpenedAt,
        boxes: document.querySelectorAll('.vermo-msgbox').length,
        backdrops: document.querySelectorAll('.vermo-backdrop').length,
        focus: document.activeElement.matches('.vermo-msgbox .vermo-ok'),
      }));
      // Not in the frame that shows the win, whose layout it would hold up.
      assert.ok(frame >= 1, 'opened in the frame that shows the win');
      assert.deepEqual(shown, {boxes: 1, backdrops: 1, focus: true});
      await unchanged();
      await page.click('.vermo-msgbox .vermo-ok');
      await page.waitForSelector('.vermo-msgbox', {hidden: true});
      assert.equal(await page.$('.vermo-backdrop'), null);
      await unchanged();

      // Once a frame has shown every change, the about box has nothing to wait for.
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
      const about = await page.evaluate(() => {
        const kept = !document.body.dispatchEvent(new KeyboardEvent('keydown', {key: 'F1', code: 'F1', bubbles: true, cancelable: true}));
        return {kept, caption: document.querySelector('.vermo-msgbox')?.getAttribute('data-caption') ?? null,
          focus: document.activeElement.matches('.vermo-msgbox .vermo-ok')};
      });
      assert.deepEqual(about, {kept: true, caption: 'Об программе', focus: true});
      await page.keyboard.press('Escape');
      await page.waitForSelector('.vermo-msgbox', {hidden: true});
      await unchanged();
      assert.deepEqual(page.problems, []);
      await page.close();
    });

    // A field opened whole over a new game the page has caught up with is drawn over the whole
    // canvas at once; one opened in the task of its new game goes as fills over the closed cells.
    // Both show the same pixels.
    test('a field opened whole shows the same pixels drawn at once as drawn over the closed cells', async () => {
      const page = await openGame(state, {width: 800, height: 700});
      await customField(page, 20, 20, 0);
      const {field} = await handles(page);
      await field.evaluate((canvas) => {
        window.vermoCovers = 0;
        const fillRect = CanvasRenderingContext2D.prototype.fillRect;
        CanvasRenderingContext2D.prototype.fillRect = function(x, y, w, h) {
          const t = this.getTransform();
          if (this.canvas === canvas && x + t.e <= 0 && y + t.f <= 0 && x + t.e + w >= canvas.width && y + t.f + h >= canvas.height)
            ++window.vermoCovers;
          return fillRect.call(this, x, y, w, h);
        };
      });
      const won = async () => {
        await waitForMessage(page, 'Вы выиграли!');
        const shown = {pixels: await fieldPixels(page), covers: await page.evaluate(() => window.vermoCovers),
          corners: [await cellLook(page, 1, 1), await cellLook(page, 20, 20)]};
        await page.click('.vermo-msgbox .vermo-ok');
        await page.waitForSelector('.vermo-msgbox', {hidden: true});
        return shown;
      };

      await page.keyboard.press('F3');
      // The new game's fills reach the game's own pixels once a frame has shown them and the page is idle.
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestIdleCallback(() => done()))));
      await pressCell(page, 4, 7);
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
      await page.mouse.up();
      const atOnce = await won();
      assert.equal(atOnce.covers, 1, 'the field opened over a caught-up new game was not drawn at once');
      assert.deepEqual(atOnce.corners, [OPENED, OPENED]);

      await field.evaluate((canvas, at) => {
        document.activeElement.dispatchEvent(new KeyboardEvent('keydown', {key: 'F3', code: 'F3', bubbles: true, cancelable: true}));
        const init = {clientX: at.x, clientY: at.y, button: 0, bubbles: true};
        canvas.dispatchEvent(new MouseEvent('mousedown', {...init, buttons: 1}));
        canvas.dispatchEvent(new MouseEvent('mouseup', init));
      }, await cellPoint(page, 4, 7));
      const overClosed = await won();
      assert.equal(overClosed.covers, 1, 'the field opened in its new game\'s task was drawn at once');
      const differs = atOnce.pixels.findIndex((v, k) => v !== overClosed.pixels[k]);
      assert.equal(differs, -1, `the two differ at byte ${differs}`);
      assert.equal(atOnce.pixels.length, overClosed.pixels.length);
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
