// The start screen as the page draws it, pixel for pixel against the Qt build's client area at
// scale 1, and at a device pixel ratio of 2 every pixel a block of 2 x 2; the window grown to
// level 2 and then 3 through the menu, against the Qt build's grown the same way.
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {describe, test} from 'node:test';

import {BROWSERS, decodePng} from '../../../scripts/web/browsers.mjs';
import {QT_CLIENT, crop, fieldBox, firstDifference, menu, openGame, withBrowser} from './game.mjs';

const CLIENT = '.vermo-form[data-caption="Вермо"] .vermo-client';

for (const name of BROWSERS) {
  describe(`start screen in ${name}`, () => {
    const state = withBrowser(name);
    const qt = decodePng(readFileSync(QT_CLIENT));

    // A fractional ratio draws at the whole scale below it: at 1.5 each picture pixel is one
    // screen pixel, at 2.5 a block of 2 x 2.
    for (const [ratio, scale] of [[1, 1], [1.1, 1], [1.25, 1], [1.5, 1], [1.75, 1], [2, 2], [2.5, 2], [3, 3]]) {
      test(`client area at device pixel ratio ${ratio} is the Qt build's, each pixel ${scale} x ${scale}`, async () => {
        const page = await openGame(state, {ratio});
        const box = await (await page.$(CLIENT)).boundingBox();
        // The whole viewport in screen pixels, cut at the client area's screen pixels: a clip in
        // page units would round a fractional ratio's edges.
        const screen = decodePng(Buffer.from(await page.screenshot()));
        const shot = crop(screen, Math.round(box.x * ratio), Math.round(box.y * ratio),
          Math.round(box.width * ratio), Math.round(box.height * ratio));
        assert.equal(firstDifference(qt, shot, scale), null);
        assert.deepEqual(page.problems, []);
        await page.close();
      });
    }

    // A phone: the whole window on the screen at the largest whole scale that fits, and the
    // page no larger than the viewport (nothing to scroll to).
    for (const {width, height, ratio, level, scale} of [
      {width: 360, height: 640, ratio: 3, level: 'Профессионал', scale: 2},
      {width: 360, height: 640, ratio: 2, level: 'Профессионал', scale: 1},
      {width: 412, height: 915, ratio: 2.625, level: 'Новичок', scale: 2},
      {width: 412, height: 915, ratio: 2.625, level: 'Профессионал', scale: 2},
    ]) {
      test(`a ${width} x ${height} screen at ratio ${ratio} shows "${level}" whole, ${scale} screen pixels a picture pixel`, async () => {
        const page = await openGame(state, {width, height, ratio, touch: true});
        await menu(page, 'Игра', level);
        const main = await (await page.$('.vermo-form[data-caption="Вермо"]')).boundingBox();
        assert.ok(main.x >= 0 && main.y >= 0 && main.x + main.width <= width && main.y + main.height <= height,
          `the window at ${JSON.stringify(main)}`);
        const field = await fieldBox(page);
        const pictureWidth = await page.$eval(`${CLIENT} > canvas.vermo-canvas:not([style*="display: none"])`, (c) => c.width);
        assert.equal(Math.round(field.width * ratio), pictureWidth * scale);
        const page_ = await page.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.scrollHeight,
          document.body.scrollWidth, document.body.scrollHeight]);
        assert.deepEqual(page_, [width, height, width, height]);
        assert.deepEqual(page.problems, []);
        await page.close();
      });
    }
  });
}

for (const name of BROWSERS) {
  describe(`a growing window in ${name}`, () => {
    const state = withBrowser(name);

    // The top panel grows with the field: its border is drawn where it now stands, and where
    // it stood before shows the panel's back colour.
    test('the client area at level 1, then 2, 3 and 1 again is the Qt build\'s at each', async () => {
      const page = await openGame(state);
      for (const [level, item] of [[1, null], [2, 'Любитель'], [3, 'Профессионал'], [1, 'Новичок']]) {
        if (item) await menu(page, 'Игра', item);
        const qt = decodePng(readFileSync(level === 1 ? QT_CLIENT : QT_CLIENT.replace(/\.png$/, `-${level}.png`)));
        const box = await (await page.$(CLIENT)).boundingBox();
        const shot = crop(decodePng(Buffer.from(await page.screenshot())), Math.round(box.x), Math.round(box.y),
          Math.round(box.width), Math.round(box.height));
        assert.equal(firstDifference(qt, shot), null, `level ${level}`);
      }
      assert.deepEqual(page.problems, []);
      await page.close();
    });
  });
}
