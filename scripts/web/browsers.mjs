// Starts the machine's own browsers headless for the page's tests and benchmarks: Debian's
// Chromium (as root it needs --no-sandbox) and Firefox ESR over WebDriver BiDi.
import puppeteer from 'puppeteer-core';
import {inflateSync} from 'node:zlib';

export const BROWSERS = ['chromium', 'firefox'];

// `javascript: false` starts a browser whose pages run no script of their own (the driver's
// still run). `network: false` has the driver follow no request or response: its handling of
// every file's events takes CPU from the page it times. Given an X display (`env` holds
// DISPLAY), the browser runs on it full screen, with no bar above the page: the page's viewport
// is the screen's top left corner. `ratio` gives Chromium's screen that many device pixels a
// pixel, as a high-resolution screen has.
export async function launch(name, {javascript = true, env, ratio, network = true} = {}) {
  const headed = {...(env ? {headless: false, env, defaultViewport: null} : {headless: true}), networkEnabled: network};
  if (name === 'chromium') {
    return puppeteer.launch({
      browser: 'chrome',
      executablePath: '/usr/bin/chromium',
      ...headed,
      // The address bar's popup is a page of the browser's own, loaded anew for each window and
      // never shown here; on one core it took the core from the page under test. Chromium honours
      // only the last of a repeated switch, so every feature turned off goes in one list.
      args: ['--no-sandbox', '--disable-gpu', '--font-render-hinting=none', '--hide-scrollbars',
        `--disable-features=${['WebUIOmniboxPopup', 'WebUIOmniboxFullPopup', 'WebUIOmniboxAimPopup',
          'PreloadTopChromeWebUI', ...(env ? ['Translate'] : [])].join(',')}`,
        ...(javascript ? [] : ['--blink-settings=scriptEnabled=false']),
        ...(env ? ['--kiosk', '--no-first-run', '--window-position=0,0'] : []),
        ...(ratio ? [`--force-device-scale-factor=${ratio}`] : [])],
      // Its "controlled by automated test software" bar would push the page down.
      ignoreDefaultArgs: env ? ['--enable-automation'] : [],
    });
  }
  return puppeteer.launch({
    browser: 'firefox',
    executablePath: '/usr/bin/firefox-esr',
    ...headed,
    args: env ? ['--kiosk'] : [],
    extraPrefsFirefox: {'dom.serviceWorkers.testing.enabled': true, ...(javascript ? {} : {'javascript.enabled': false})},
  });
}

// A page of the given viewport and device pixel ratio, with a touch screen when asked.
export async function openPage(browser, {width = 800, height = 600, ratio = 1, touch = false} = {}) {
  const context = browser.defaultBrowserContext();
  const page = await context.newPage();
  await page.setViewport({width, height, deviceScaleFactor: ratio, hasTouch: touch});
  return page;
}

// Loads the page and waits for the game's first frame.
export async function loadGame(page, url) {
  await page.goto(url, {waitUntil: 'load'});
  await page.waitForFunction(() => window.vermoReady && performance.getEntriesByName('vermo-first-frame').length > 0, {polling: 50});
}

// The pixels of a PNG as RGBA rows: {width, height, data}. Enough of PNG for screenshots:
// 8-bit RGB or RGBA, not interlaced.
export function decodePng(png) {
  let at = 8;
  let width = 0, height = 0, type = 0;
  const idat = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const name = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (name === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('decodePng: only 8-bit, non-interlaced');
      type = body[9];
    } else if (name === 'IDAT') {
      idat.push(body);
    }
    at += 12 + length;
  }
  const channels = type === 6 ? 4 : type === 2 ? 3 : 0;
  if (!channels) throw new Error(`decodePng: colour type ${type}`);
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? line[x - channels] : 0;
      const b = prev[x];
      const c = x >= channels ? prev[x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[x] = v & 0xff;
    }
    for (let x = 0; x < width; ++x) {
      const o = (y * width + x) * 4;
      out[o] = line[x * channels];
      out[o + 1] = line[x * channels + 1];
      out[o + 2] = line[x * channels + 2];
      out[o + 3] = channels === 4 ? line[x * channels + 3] : 255;
    }
    prev = line;
  }
  return {width, height, data: out};
}
