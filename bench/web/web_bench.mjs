// The page's speed and size, in headless browsers from a local server, against its goals:
// navigation to the game's first frame, what the page transfers gzip-compressed (fonts
// aside) and what a first visit carries over the wire with the site's precompressed files
// (fonts included), in Chromium; in Chromium and Firefox, a release that opens the whole
// 181 x 181 field to the frame that shows it, against a bare page that puts the same size of image.
// Usage: node bench/web/web_bench.mjs [SITE]   (build-web by default)
import {readFileSync, readdirSync} from 'node:fs';
import {join, resolve} from 'node:path';
import {gzipSync} from 'node:zlib';

import {BROWSERS, launch} from '../../scripts/web/browsers.mjs';
import {serve} from '../../scripts/web/serve.mjs';

const site = resolve(process.argv[2] || 'build-web');
const RUNS = 9;
// The timed clicks, after the first few that warm the browser's paths up.
const WARM = 3;
const CLICKS = 9;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const server = await serve(site, 0);

// A fresh context each time: no cache, no service worker from an earlier load.
async function freshPage(browser, width, height) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({width, height, deviceScaleFactor: 1});
  return {context, page};
}

// Navigation to the first frame, as the page marks it. The driver waits on the page's own promise
// in one call rather than polling, so it leaves the core to the page it times; once the mark is
// made, in the same task, the main window must be shown and the field drawn closed.
async function firstFrame(browser) {
  const {context, page} = await freshPage(browser, 800, 600);
  await page.goto(server.url, {waitUntil: 'domcontentloaded'});
  const [at, shown] = await page.evaluate(() => window.vermoReady.then(() => {
    const mark = performance.getEntriesByName('vermo-first-frame')[0];
    const main = document.querySelector('.vermo-form[data-caption="Вермо"]');
    const fields = main ? main.querySelectorAll('.vermo-client > canvas.vermo-canvas:not([style*="display: none"])') : [];
    const field = fields[fields.length - 1];
    const corner = field && field.width > 2 ? Array.from(field.getContext('2d').getImageData(2, 2, 1, 1).data) : [];
    return [mark ? mark.startTime : NaN, corner.slice(0, 3).join()];
  }));
  await context.close();
  if (!(at > 0)) throw new Error('the page made no first-frame mark');
  if (shown !== '255,255,255') throw new Error(`at the first frame the field's first cell shows ${shown || 'nothing'}, not a closed cell`);
  return at;
}

// Every file of the site the page and its service worker fetch, fonts aside.
function transferredBytes() {
  let total = 0;
  for (const file of readdirSync(site)) {
    if (file.endsWith('.woff2') || file.endsWith('.gz') || file.endsWith('.br')) continue;
    total += gzipSync(readFileSync(join(site, file)), {level: 9}).length;
  }
  return total;
}

// What a first visit carries over the wire, fonts and the worker's copies included: the page
// loaded into a fresh context from a server of its own, which hands out the site's precompressed
// files, until the service worker holds the whole build.
async function firstVisitBytes(browser) {
  const own = await serve(site, 0);
  const {context, page} = await freshPage(browser, 800, 600);
  await page.goto(own.url, {waitUntil: 'load'});
  await page.waitForFunction(async () => {
    const r = await navigator.serviceWorker.getRegistration();
    return performance.getEntriesByName('vermo-first-frame').length > 0 && !!r && !!r.active && !r.installing;
  }, {polling: 50});
  await page.evaluate(() => document.fonts.ready);
  const bytes = own.sent();
  await context.close();
  await own.close();
  return bytes;
}

const CELL = 17;
const BORDER = 2;
const SIDE = 181;
// The field's picture: its cells inside a sunken border.
const FIELD_PX = SIDE * CELL + 5;

// Times, in the page, from a release (its event's time) to the end of the frame painted after
// it: the next animation frame, then a message, which runs once that frame is out.
function timeReleases() {
  window.addEventListener('mouseup', (e) => {
    const released = e.timeStamp;
    requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => { window.benchOpened = performance.now() - released; };
      channel.port2.postMessage(0);
    });
  }, true);
}

async function timedClick(page, x, y) {
  await page.evaluate(() => { window.benchOpened = undefined; });
  await page.mouse.click(x, y);
  await page.waitForFunction(() => window.benchOpened !== undefined, {polling: 10});
  return page.evaluate(() => window.benchOpened);
}

// Whether the field's last cell shows closed: a closed tile is white at its top-left corner,
// an opened one grey. The last cell is the one a cascade from the first reaches last.
async function lastCellClosed(field) {
  const at = BORDER + (SIDE - 1) * CELL;
  const pixel = await field.evaluate((c, at) => Array.from(c.getContext('2d').getImageData(at, at, 1, 1).data), at);
  return pixel.slice(0, 3).join() === '255,255,255';
}

// The release that opens the whole 181 x 181 field: the custom field of no mine, timed clicks,
// each on a new game whose field is checked closed before and opened after.
async function openWholeField(browser) {
  const {context, page} = await freshPage(browser, 3200, 3500);
  await page.goto(server.url, {waitUntil: 'load'});
  await page.waitForFunction(() => performance.getEntriesByName('vermo-first-frame').length > 0, {polling: 10});
  const main = '.vermo-form[data-caption="Вермо"]';
  const [game] = await page.$$(`${main} .vermo-menu-title`);
  await game.click();
  for (const item of await page.$$(`${main} .vermo-menu-item`)) {
    if ((await item.evaluate((e) => e.textContent)).includes('Другой')) await item.click();
  }
  const dialog = '.vermo-form[data-caption="Другой уровень"]';
  await page.waitForSelector(dialog, {visible: true});
  const boxes = await page.$$(`${dialog} .vermo-textbox`);
  for (const [box, text] of [[boxes[0], String(SIDE)], [boxes[1], String(SIDE)], [boxes[2], '0']]) {
    await box.click();
    await box.evaluate((e) => e.select());
    await box.type(text);
    if ((await box.evaluate((e) => e.value)) !== text) throw new Error(`the custom field's box took ${await box.evaluate((e) => e.value)}, not ${text}`);
  }
  const labels = await page.$$(`${dialog} .vermo-label`);
  await labels[labels.length - 1].click();
  await page.waitForSelector(dialog, {hidden: true});
  // The field's canvas is the last shown surface of the window's client area, made after the
  // top panel; it is looked for once it has grown.
  const fieldSelector = `${main} .vermo-client > canvas.vermo-canvas:not([style*="display: none"])`;
  await page.waitForFunction((sel, px) => {
    const c = Array.from(document.querySelectorAll(sel)).at(-1);
    return c && c.width >= px && c.height >= px;
  }, {polling: 10, timeout: 10000}, fieldSelector, FIELD_PX).catch(async () => {
    throw new Error(`the field's canvas did not grow to ${FIELD_PX} px: the viewport is too small or the field was not made`);
  });
  const field = (await page.$$(fieldSelector)).at(-1);
  await page.evaluate(timeReleases);
  const box = await field.boundingBox();
  const times = [];
  for (let k = 0; k < WARM + CLICKS; ++k) {
    await page.keyboard.press('F3');
    if (!(await lastCellClosed(field))) throw new Error(`click ${k + 1}: the new game's field is not closed`);
    times.push(await timedClick(page, box.x + 10, box.y + 10));
    if (await lastCellClosed(field)) throw new Error(`click ${k + 1} opened nothing: the field's last cell is still closed`);
    // A field of no mine is won by its first click: its message opens after the field is shown,
    // and closes before F3 starts a new game.
    await page.waitForSelector('.vermo-msgbox .vermo-ok', {visible: true, timeout: 5000}).catch(() => {
      throw new Error(`click ${k + 1} won no game: no message came`);
    });
    await page.click('.vermo-msgbox .vermo-ok');
    await page.waitForSelector('.vermo-msgbox', {hidden: true});
  }
  await context.close();
  return median(times.slice(WARM));
}

// The floor: a bare page that puts an image of the field's size on a canvas of that size at
// each release, timed the same way.
async function bareField(browser) {
  const {context, page} = await freshPage(browser, 3200, 3500);
  await page.setContent(`<canvas id="c" width="${FIELD_PX}" height="${FIELD_PX}" style="display:block"></canvas>`);
  await page.evaluate((px) => {
    const canvas = document.getElementById('c');
    const context = canvas.getContext('2d');
    // Two greys in turn, made beforehand, so no frame is skipped as unchanged; each put as the
    // game puts its image, through a view over memory of its own.
    const buffers = [0xff808080, 0xff7f7f7f].map((grey) => new Uint32Array(px * px).fill(grey).buffer);
    let next = 0;
    canvas.addEventListener('mouseup', () => {
      window.benchGrey = next % 2 ? 0x7f : 0x80;
      const image = new ImageData(new Uint8ClampedArray(buffers[next++ % 2]), px, px);
      context.putImageData(image, 0, 0, 0, 0, px, px);
    });
  }, FIELD_PX);
  await page.evaluate(timeReleases);
  const canvas = await page.$('#c');
  const box = await canvas.boundingBox();
  const times = [];
  for (let k = 0; k < WARM + CLICKS; ++k) times.push(await timedClick(page, box.x + 10, box.y + 10));
  const [shown, put] = await canvas.evaluate((c) => [c.getContext('2d').getImageData(c.width - 1, c.height - 1, 1, 1).data[0], window.benchGrey]);
  await context.close();
  if (shown !== put) throw new Error(`the bare page's canvas shows ${shown}, not the ${put} it put last`);
  return median(times.slice(WARM));
}

const rows = [];
const row = (what, figure, goal, met) => rows.push([what, figure, goal, met]);
for (const name of BROWSERS) {
  const browser = await launch(name, {network: false});
  if (name === 'chromium') {
    const loads = [];
    for (let k = 0; k < RUNS; ++k) loads.push(await firstFrame(browser));
    const first = median(loads);
    const bytes = transferredBytes();
    row('navigation to the first frame', `${first.toFixed(1)} ms`, 'at most 150 ms', first <= 150);
    row('transferred, gzip, fonts aside', `${(bytes / 1024).toFixed(1)} KB`, 'at most 200 KB', bytes <= 200 * 1024);
    const firstVisit = await firstVisitBytes(browser);
    row('first visit on the wire, fonts included', `${(firstVisit / 1024).toFixed(1)} KB`, 'at most 300 KB',
      firstVisit <= 300 * 1024);
  }
  const floor = await bareField(browser);
  const open = await openWholeField(browser);
  await browser.close();
  row(`${name}: bare putImageData of the field (floor)`, `${floor.toFixed(1)} ms`, '', true);
  row(`${name}: release opening 181 x 181 to its frame`, `${open.toFixed(1)} ms`, 'at most 16 ms', open <= 16);
  row(`${name}: the same, over the bare putImageData`, `${(open / floor).toFixed(2)}x`, 'at most 1.1x', open <= 1.1 * floor);
}
await server.close();

for (const [what, figure, goal, met] of rows)
  console.log(`${what.padEnd(52)} ${figure.padStart(10)}   ${goal ? `goal ${goal.padEnd(16)} ${met ? 'met' : 'NOT MET'}` : ''}`);
