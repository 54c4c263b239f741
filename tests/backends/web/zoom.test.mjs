// The browser's own zoom, as a player sets it with Ctrl and + or -, in a browser on a screen of
// its own (Xvfb, with a window manager): the client area read off the screen itself, pixel for
// pixel against the Qt build's, and the screen's own pointer on it. The zoom changes the ratio
// and the size of a CSS pixel, as a screen of a fractional ratio does; a page that scaled
// itself as one picture would be resampled there.
import assert from 'node:assert/strict';
import {execFile, spawn} from 'node:child_process';
import {once} from 'node:events';
import {mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {promisify} from 'node:util';
import {after, before, describe, test} from 'node:test';

import {decodePng, launch, loadGame} from '../../../scripts/web/browsers.mjs';
import {serve} from '../../../scripts/web/serve.mjs';
import {FLAGGED, QT_CLIENT, TEST_SITE, cellLook, crop, fieldBox, firstDifference} from './game.mjs';

const run = promisify(execFile);
const CLIENT = '.vermo-form[data-caption="Вермо"] .vermo-client';

// The screen's pixels as RGBA rows, from the frame buffer Xvfb keeps in a file (an XWD dump,
// a ZPixmap of 32 bits).
function decodeXwd(xwd) {
  const header = (k) => xwd.readUInt32BE(4 * k);
  const [size, width, height, msbFirst, bpp, stride, ncolours] = [0, 4, 5, 7, 11, 12, 19].map(header);
  const channels = [14, 15, 16].map(header).map((mask) => ({mask, shift: 31 - Math.clz32(mask & -mask)}));
  if (bpp !== 32) throw new Error(`decodeXwd: ${bpp} bits a pixel`);
  const at = size + 12 * ncolours;
  const data = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const o = at + y * stride + 4 * x;
      const v = msbFirst ? xwd.readUInt32BE(o) : xwd.readUInt32LE(o);
      channels.forEach(({mask, shift}, c) => { data[(y * width + x) * 4 + c] = (v & mask) >>> shift; });
      data[(y * width + x) * 4 + 3] = 255;
    }
  }
  return {width, height, data};
}

// Xvfb on a display it chooses, its screen kept in a file in `dir`, and openbox on it; resolves
// once the window manager runs.
async function startScreen(dir) {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1024x768x24', '-fbdir', dir, '-nolisten', 'tcp'],
    {stdio: ['ignore', 'ignore', 'ignore', 'pipe']});
  const [number] = await Promise.race([once(xvfb.stdio[3], 'data'),
    once(xvfb, 'exit').then(() => { throw new Error('Xvfb did not start'); })]);
  const env = {...process.env, DISPLAY: `:${String(number).trim()}`,
    // No session bus: a browser looking for one would have a daemon started that outlives it.
    DBUS_SESSION_BUS_ADDRESS: `unix:path=${join(dir, 'no-session-bus')}`, HOME: dir};
  const openbox = spawn('openbox', [], {env, stdio: 'ignore'});
  // openbox names itself on the root window once it manages the screen.
  for (;;) {
    const {stdout} = await run('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK'], {env}).catch(() => ({stdout: ''}));
    if (/window id/.test(stdout)) break;
    if (openbox.exitCode !== null) throw new Error('openbox did not start');
  }
  // The pointer is drawn into the frame buffer: kept in a corner, away from the game.
  await run('xdotool', ['mousemove', '0', '0'], {env});
  return {env, processes: [openbox, xvfb], frame: join(dir, 'Xvfb_screen0')};
}

// The zoom a step or two in and a step out, and the ratio each gives on a screen of ratio 1;
// and Chromium on a screen of ratio 1.25, as a laptop's at 125 % is, at 100 % and a step in.
const SCREENS = [
  {name: 'chromium', screen: 1, zooms: [['110 %', ['ctrl+plus'], 1.1], ['125 %', ['ctrl+plus', 'ctrl+plus'], 1.25],
    ['90 %', ['ctrl+minus'], 0.9]]},
  {name: 'firefox', screen: 1, zooms: [['110 %', ['ctrl+plus'], 60 / 55], ['120 %', ['ctrl+plus', 'ctrl+plus'], 1.2],
    ['90 %', ['ctrl+minus'], 60 / 67]]},
  {name: 'chromium', screen: 1.25, zooms: [['100 %', [], 1.25], ['110 %', ['ctrl+plus'], 1.375]]},
];

for (const {name, screen, zooms} of SCREENS) {
  describe(`the browser's zoom in ${name}, on a screen of ratio ${screen}`, () => {
    const state = {};
    const qt = decodePng(readFileSync(QT_CLIENT));
    before(async () => {
      state.dir = mkdtempSync(join(tmpdir(), 'vermo-zoom-'));
      state.screen = await startScreen(state.dir);
      state.server = await serve(TEST_SITE, 0);
      state.browser = await launch(name, {env: state.screen.env, ratio: screen === 1 ? undefined : screen});
      state.page = (await state.browser.pages())[0] ?? await state.browser.newPage();
      await loadGame(state.page, state.server.url);
    });
    after(async () => {
      await state.browser?.close();
      await state.server?.close();
      for (const p of state.screen?.processes ?? []) {
        p.kill();
        if (p.exitCode === null && p.signalCode === null) await once(p, 'exit');
      }
      if (state.dir) rmSync(state.dir, {recursive: true, force: true});
    });

    // Back to 100 %, then the keys; resolves once the page has the zoom's ratio.
    const zoomTo = async (keys, ratio) => {
      const {page, screen: {env}} = state;
      await run('xdotool', ['key', '--clearmodifiers', 'ctrl+0'], {env});
      await page.waitForFunction((r) => devicePixelRatio === r, {polling: 50}, screen);
      for (const key of keys) await run('xdotool', ['key', '--clearmodifiers', key], {env});
      await page.waitForFunction((r) => Math.abs(devicePixelRatio - r) < 1e-6, {polling: 50}, ratio);
    };

    for (const [zoom, keys, ratio] of zooms) {
      test(`at ${zoom} the client area on the screen is the Qt build's, one screen pixel a picture pixel`, async () => {
        const {page, screen: {frame}} = state;
        await zoomTo(keys, ratio);
        // The screen shows the new zoom a frame or more after the page has it: the first
        // picture that matches counts, the last one is told otherwise.
        let difference;
        for (let tries = 0; tries < 50; ++tries) {
          const box = await (await page.$(CLIENT)).boundingBox();
          const shot = crop(decodeXwd(readFileSync(frame)), Math.round(box.x * ratio), Math.round(box.y * ratio),
            Math.round(box.width * ratio), Math.round(box.height * ratio));
          difference = firstDifference(qt, shot);
          if (difference === null) break;
        }
        assert.equal(difference, null);
      });
    }

    // The screen's own pointer, a screen pixel at a time: the first and the last column of
    // each cell of the first row flags that cell and takes the flag back.
    test(`at ${zooms[1][0]} the screen pixel columns at each cell's edges press that cell`, async () => {
      const {page, screen: {env}} = state;
      const [, keys, ratio] = zooms[1];
      await zoomTo(keys, ratio);
      // The resting field ignores the mouse; F3 starts a game.
      await page.keyboard.press('F3');
      await page.evaluate(() => {
        window.releases = 0;
        window.addEventListener('mouseup', () => { ++window.releases; }, true);
      });
      const box = await fieldBox(page);
      const left = Math.round(box.x * ratio), y = Math.round(box.y * ratio) + 2 + 8;
      const wrong = [];
      let releases = 0;
      const rightClick = async (x) => {
        await run('xdotool', ['mousemove', String(x), String(y), 'click', '3'], {env});
        await page.waitForFunction((n) => window.releases >= n, {polling: 10}, ++releases);
      };
      try {
        for (let i = 1; i <= 9; ++i) {
          for (const column of [2 + (i - 1) * 17, 1 + i * 17]) {
            await rightClick(left + column);
            if ((await cellLook(page, i, 1)) !== FLAGGED) wrong.push(column);
            await rightClick(left + column);
          }
        }
      } finally {
        await run('xdotool', ['mousemove', '0', '0'], {env});
      }
      assert.deepEqual(wrong, []);
    });
  });
}
