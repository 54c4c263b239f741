// The page's speed and size, in headless Chromium from a local server, against its goals:
// navigation to the game's first frame, what the page transfers gzip-compressed (fonts
// aside), and a release that opens the whole 181 x 181 field to the frame that shows it.
// Usage: node bench/web/web_bench.mjs [SITE]   (build-web by default)
import {readFileSync, readdirSync} from 'node:fs';
import {join, resolve} from 'node:path';
import {gzipSync} from 'node:zlib';

import {launch} from '../../scripts/web/browsers.mjs';
import {serve} from '../../scripts/web/serve.mjs';

const site = resolve(process.argv[2] || 'build-web');
const RUNS = 9;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const server = await serve(site, 0);
const browser = await launch('chromium');

// A fresh context each time: no cache, no service worker from an earlier load.
async function freshPage(width, height) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({width, height, deviceScaleFactor: 1});
  return {context, page};
}

async function firstFrame() {
  const {context, page} = await freshPage(800, 600);
  await page.goto(server.url, {waitUntil: 'load'});
  await page.waitForFunction(() => performance.getEntriesByName('vermo-first-frame').length > 0, {polling: 10});
  const at = await page.evaluate(() => performance.getEntriesByName('vermo-first-frame')[0].startTime);
  await context.close();
  return at;
}

// Every file of the site the page and its service worker fetch, fonts aside.
function transferredBytes() {
  let total = 0;
  for (const file of readdirSync(site)) {
    if (file.endsWith('.ttf')) continue;
    total += gzipSync(readFileSync(join(site, file)), {level: 9}).length;
  }
  return total;
}

async function openWholeField() {
  const {context, page} = await freshPage(3200, 3300);
  await page.goto(server.url, {waitUntil: 'load'});
  await page.waitForFunction(() => performance.getEntriesByName('vermo-first-frame').length > 0, {polling: 10});
  // The custom field through its dialog: 181 rows, 181 columns, no mine.
  const [game] = await page.$$('.vermo-menu-title');
  await game.click();
  const items = await page.$$('.vermo-menu-item');
  for (const item of items) {
    if ((await item.evaluate((e) => e.textContent)).includes('Другой')) await item.click();
  }
  const dialog = '.vermo-form[data-caption="Другой уровень"]';
  await page.waitForSelector(dialog, {visible: true});
  const boxes = await page.$$(`${dialog} .vermo-textbox`);
  for (const [box, text] of [[boxes[0], '181'], [boxes[1], '181'], [boxes[2], '0']]) {
    await box.click({clickCount: 3});
    await box.type(text);
  }
  const labels = await page.$$(`${dialog} .vermo-label`);
  await labels[labels.length - 1].click();
  await page.waitForSelector(dialog, {hidden: true});
  // The last shown surface of the client area, made after the top panel.
  const field = (await page.$$('.vermo-form[data-caption="Вермо"] .vermo-client > canvas.vermo-canvas:not([style*="display: none"])')).at(-1);
  const size = await field.evaluate((c) => [c.width, c.height]);
  if (size[0] < 181 * 17 || size[1] < 181 * 17) throw new Error(`the field is ${size}: the viewport is too small`);

  // From the release (its event's time) to the end of the frame painted after it.
  await page.evaluate(() => {
    window.addEventListener('mouseup', (e) => {
      const released = e.timeStamp;
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => { window.benchOpened = performance.now() - released; };
        channel.port2.postMessage(0);
      });
    }, true);
  });
  const box = await field.boundingBox();
  const times = [];
  for (let k = 0; k < 5; ++k) {
    await page.keyboard.press('F3');
    await page.evaluate(() => { window.benchOpened = undefined; });
    await page.mouse.click(box.x + 10, box.y + 10);
    await page.waitForFunction(() => window.benchOpened !== undefined, {polling: 10});
    times.push(await page.evaluate(() => window.benchOpened));
  }
  const opened = await field.evaluate((c) => Array.from(c.getContext('2d').getImageData(2 + 180 * 17 + 16, 2 + 180 * 17 + 16, 1, 1).data));
  await context.close();
  if (opened.join() !== '128,128,128,255') throw new Error('the last cell was not opened');
  return median(times);
}

const loads = [];
for (let k = 0; k < RUNS; ++k) loads.push(await firstFrame());
const first = median(loads);
const bytes = transferredBytes();
const open = await openWholeField();
await browser.close();
await server.close();

const rows = [
  ['navigation to the first frame', `${first.toFixed(1)} ms`, 'at most 150 ms', first <= 150],
  ['transferred, gzip, fonts aside', `${(bytes / 1024).toFixed(1)} KB`, 'at most 200 KB', bytes <= 200 * 1024],
  ['release opening 181 x 181 to its frame', `${open.toFixed(1)} ms`, 'at most 16 ms', open <= 16],
];
for (const [what, figure, goal, met] of rows)
  console.log(`${what.padEnd(40)} ${figure.padStart(10)}   goal ${goal.padEnd(16)} ${met ? 'met' : 'NOT MET'}`);
