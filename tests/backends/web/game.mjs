// What the page's tests share: a server and a browser per test file, and the game's window
// read and played through the page's elements (backends/web/README.md).
import {after, before} from 'node:test';
import {resolve} from 'node:path';

import {launch, loadGame, openPage} from '../../../scripts/web/browsers.mjs';
import {serve} from '../../../scripts/web/serve.mjs';

export const TEST_SITE = resolve(process.env.VERMO_WEB_TEST_SITE || 'build-web-test');
export const RELEASE_SITE = resolve(process.env.VERMO_WEB_SITE || 'build-web');
export const QT_CLIENT = process.env.VERMO_QT_CLIENT || 'build-emscripten-test/qt-client.png';
export const RECORDS = 'vermo/Program.dat';

// One browser and one server for the tests of a file; `state.browser`, `state.server`.
export function withBrowser(name, site = TEST_SITE) {
  const state = {};
  before(async () => {
    state.server = await serve(site, 0);
    state.browser = await launch(name);
  });
  after(async () => {
    await state.browser?.close();
    await state.server?.close();
  });
  return state;
}

// A page of the game, loaded; `search` is the URL's query ("?rnd=..."). `records` is the value
// the game finds under its key at start (null: none), `storage` more keys and values, and `fullStorage`
// fills the origin's storage after them, so that no more can be stored.
export async function openGame(state, {
  search = '', ratio = 1, width = 640, height = 480, touch = false, records, storage = {}, fullStorage = false,
} = {}) {
  const page = await openPage(state.browser, {width, height, ratio, touch});
  page.problems = [];
  page.on('pageerror', (e) => page.problems.push(e.message));
  const seed = {...storage};
  if (records !== undefined) seed[RECORDS] = records;
  if (Object.keys(seed).length || fullStorage) {
    // Written before the page's own script runs, once per tab.
    await page.evaluateOnNewDocument((seed, full) => {
      if (sessionStorage.getItem('vermo-test-seeded')) return;
      sessionStorage.setItem('vermo-test-seeded', '1');
      for (const [key, value] of Object.entries(seed)) {
        if (value === null) localStorage.removeItem(key);
        else localStorage.setItem(key, value);
      }
      for (let size = 1 << 20, k = 0; full && size >= 1;) {
        try {
          localStorage.setItem(`vermo-test-fill-${k}`, 'x'.repeat(size));
          ++k;
        } catch {
          size >>= 1;
        }
      }
    }, seed, fullStorage);
  }
  await loadGame(page, state.server.url + search);
  return page;
}

const MAIN = '.vermo-form[data-caption="Вермо"]';

// The main window's surfaces: the field, and in the top panel the mines, the face, the time.
// The field is the last shown surface of the client area, made after the top panel.
export async function handles(page) {
  const field = (await page.$$(`${MAIN} .vermo-client > canvas.vermo-canvas:not([style*="display: none"])`)).at(-1);
  const [mines, face, timer] = await page.$$(`${MAIN} .vermo-inside > canvas`);
  return {field, mines, face, timer};
}

// Pixel (x, y) of a canvas's own buffer, as [r, g, b].
async function canvasPixel(canvas, x, y) {
  return canvas.evaluate((c, x, y) => Array.from(c.getContext('2d').getImageData(x, y, 1, 1).data.slice(0, 3)), x, y);
}

// The buffer of a canvas, a rectangle of it, as a flat array of RGBA.
export async function canvasArea(canvas, x, y, w, h) {
  return canvas.evaluate((c, x, y, w, h) => Array.from(c.getContext('2d').getImageData(x, y, w, h).data), x, y, w, h);
}

// Where on the page a point of a canvas's buffer lies.
async function pagePoint(canvas, x, y) {
  const box = await canvas.boundingBox();
  const width = await canvas.evaluate((c) => c.width);
  const k = box.width / width;
  return {x: box.x + (x + 0.5) * k, y: box.y + (y + 0.5) * k};
}

const BORDER = 2;
const CELL = 17;
const cellCorner = (i, j) => ({x: BORDER + (i - 1) * CELL, y: BORDER + (j - 1) * CELL});

export const CLOSED = 'closed';
export const PRESSED = 'pressed';
export const OPENED = 'opened';
export const FLAGGED = 'flagged';

// A cell's look, from three of its pixels: a closed tile is white at its corner, a pressed one
// grey there and white at the far corner, an opened one grey at both; a flag is red at (8, 5).
export async function cellLook(page, i, j) {
  const {field} = await handles(page);
  const c = cellCorner(i, j);
  const corner = (await canvasPixel(field, c.x, c.y)).join();
  const far = (await canvasPixel(field, c.x + 16, c.y + 16)).join();
  const pennant = (await canvasPixel(field, c.x + 8, c.y + 5)).join();
  if (pennant === '255,0,0') return FLAGGED;
  if (corner === '255,255,255') return CLOSED;
  return far === '255,255,255' ? PRESSED : OPENED;
}

// Where on the page the middle of a cell lies.
export async function cellPoint(page, i, j) {
  const {field} = await handles(page);
  const c = cellCorner(i, j);
  return pagePoint(field, c.x + 8, c.y + 8);
}

export async function pressCell(page, i, j, button = 'left') {
  const {field} = await handles(page);
  const c = cellCorner(i, j);
  const at = await pagePoint(field, c.x + 8, c.y + 8);
  await page.mouse.move(at.x, at.y);
  await page.mouse.down({button});
}

export async function releaseAt(page, x, y, button = 'left') {
  await page.mouse.move(x, y);
  await page.mouse.up({button});
}

export async function clickCell(page, i, j, button = 'left') {
  await pressCell(page, i, j, button);
  await page.mouse.up({button});
}

// Where on the page the middle of the face lies.
export async function facePoint(page) {
  const {face} = await handles(page);
  return pagePoint(face, 15, 15);
}

export async function clickFace(page) {
  const at = await facePoint(page);
  await page.mouse.click(at.x, at.y);
}

// The face's own picture: the smile is 29 pixels high, the sad face 30.
export async function faceHeight(page) {
  const {face} = await handles(page);
  return face.evaluate((c) => c.height);
}

// The three digits a display shows, as its inside's pixels.
export async function displayDigits(page, which) {
  const surfaces = await handles(page);
  return canvasArea(surfaces[which], BORDER, BORDER, 38, 21);
}

// The test build's clock moved on `times` steps of `ms` (a second: each running timer fires once).
export async function tick(page, times = 1, ms = 1000) {
  for (let k = 0; k < times; ++k) await page.evaluate((ms) => window.vermoTest.tick(ms), ms);
}

// Where the field's canvas stands on the page, in CSS pixels.
export async function fieldBox(page) {
  const {field} = await handles(page);
  return field.boundingBox();
}

// The field's whole buffer, to see that a gesture left every cell as it was.
export async function fieldPixels(page) {
  const {field} = await handles(page);
  return field.evaluate((c) => Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data));
}

// What the field tells a screen reader: its size, the mines left and how the game stands.
export async function fieldState(page) {
  return page.$eval('[aria-label="Поле"]', (el) => el.getAttribute('aria-description'));
}

export async function records(page) {
  return page.evaluate((key) => localStorage.getItem(key), RECORDS);
}

export async function menu(page, title, item) {
  const titles = await page.$$(`${MAIN} .vermo-menu-title`);
  for (const t of titles) {
    if ((await t.evaluate((e) => e.textContent)) === title) {
      await t.click();
      if (item === undefined) return;
      const items = await page.$$(`${MAIN} .vermo-menu-item`);
      for (const i of items) {
        const text = await i.evaluate((e) => e.querySelector('.vermo-menu-text').textContent);
        if (text === item && (await i.isVisible())) {
          await i.click();
          return;
        }
      }
      throw new Error(`no menu item "${item}"`);
    }
  }
  throw new Error(`no menu title "${title}"`);
}

// Rnd values that put mines on the given cells of a field of `columns` x `rows`, in order: a
// value in the middle of each cell's slice of [0, 1).
export function rndFor(mines, columns, rows) {
  const values = [];
  for (const [i, j] of mines) values.push((i - 0.5) / columns, (j - 0.5) / rows);
  return '?rnd=' + values.map((v) => v.toFixed(6)).join(',');
}

// Level 1 with its ten mines on the bottom row and at (9, 8): one opening at (1, 1) opens
// every other cell.
export const LEVEL1_MINES = [[1, 9], [2, 9], [3, 9], [4, 9], [5, 9], [6, 9], [7, 9], [8, 9], [9, 9], [9, 8]];
// Level 2 with its forty mines on the two bottom rows and the left half of row 14.
export const LEVEL2_MINES = [
  ...Array.from({length: 16}, (_, k) => [k + 1, 16]),
  ...Array.from({length: 16}, (_, k) => [k + 1, 15]),
  ...Array.from({length: 8}, (_, k) => [k + 1, 14]),
];

// Wins the game in progress whose mines are `mines`: opens the field at `open`, flags every
// mine, then a click on an opened cell finds no closed cell left.
export async function winGame(page, mines, open = [1, 1]) {
  await clickCell(page, ...open);
  for (const [i, j] of mines) await clickCell(page, i, j, 'right');
}
export async function lastClick(page, open = [1, 1]) {
  await clickCell(page, ...open);
}

// A left click on a cell, dispatched by the page itself.
export async function clickInPage(page, i, j) {
  const {field} = await handles(page);
  const c = cellCorner(i, j);
  await field.evaluate((canvas, x, y) => {
    const box = canvas.getBoundingClientRect();
    const k = box.width / canvas.width;
    const at = {clientX: box.left + (x + 8) * k, clientY: box.top + (y + 8) * k, button: 0, bubbles: true};
    canvas.dispatchEvent(new MouseEvent('mousedown', at));
    canvas.dispatchEvent(new MouseEvent('mouseup', at));
  }, c.x, c.y);
}

export async function waitForMessage(page, text) {
  await page.waitForFunction((t) => {
    const box = document.querySelector('.vermo-msgbox .vermo-msgbox-text');
    return box && box.textContent.includes(t);
  }, {polling: 50}, text);
}

// The first pixel at which two pictures differ, or null; `k` pixels of `shot` per pixel of `want`.
export function firstDifference(want, shot, k = 1) {
  if (shot.width !== want.width * k || shot.height !== want.height * k)
    return `size ${shot.width} x ${shot.height}, wanted ${want.width * k} x ${want.height * k}`;
  for (let y = 0; y < shot.height; ++y) {
    for (let x = 0; x < shot.width; ++x) {
      const o = (Math.floor(y / k) * want.width + Math.floor(x / k)) * 4;
      const s = (y * shot.width + x) * 4;
      for (let c = 0; c < 3; ++c) {
        if (want.data[o + c] !== shot.data[s + c]) {
          const rgb = (d, at) => Array.from(d.subarray(at, at + 3)).join(',');
          return `(${x}, ${y}): ${rgb(shot.data, s)}, wanted ${rgb(want.data, o)}`;
        }
      }
    }
  }
  return null;
}

// A rectangle of a picture.
export function crop(picture, x, y, width, height) {
  const data = Buffer.alloc(width * height * 4);
  for (let row = 0; row < height; ++row)
    picture.data.copy(data, row * width * 4, ((y + row) * picture.width + x) * 4, ((y + row) * picture.width + x + width) * 4);
  return {width, height, data};
}

// A field of one's own through "Другой...": its boxes in their order (rows, columns, mines),
// then its "OK", which starts the game; once the field's canvas has grown to it.
export async function customField(page, height, width, mines) {
  await menu(page, 'Игра', 'Другой...');
  const dialog = '.vermo-form[data-caption="Другой уровень"]';
  await page.waitForSelector(dialog, {visible: true});
  const boxes = await page.$$(`${dialog} .vermo-textbox`);
  // Typed, as a player does: the dialog hears each change of a box.
  for (const [box, value] of [[boxes[0], height], [boxes[1], width], [boxes[2], mines]]) {
    await box.click();
    await box.evaluate((e) => e.select());
    await box.type(String(value));
  }
  const labels = await page.$$(`${dialog} .vermo-label`);
  await labels.at(-1).click();
  await page.waitForSelector(dialog, {hidden: true});
  const {field} = await handles(page);
  await page.waitForFunction((c, w, h) => c.width >= w && c.height >= h, {polling: 50}, field, width * CELL, height * CELL);
}
