// A new build deployed over an old one, on hosts of three caching habits: every load runs one
// build whole (the page, the script, the program and the style sheet of one build), the new one
// by the second load after the deploy; the best times stay, and so does another app's cache.
import assert from 'node:assert/strict';
import {cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {extname, join, resolve} from 'node:path';
import {after, before, describe, test} from 'node:test';

import {writeSite} from '../../../backends/web/page/make-site.mjs';
import {BROWSERS, launch, loadGame} from '../../../scripts/web/browsers.mjs';
import {serve} from '../../../scripts/web/serve.mjs';
import {RECORDS} from './game.mjs';

const STAGED = resolve(process.env.VERMO_WEB_STAGED || 'build-emscripten/staged');
const TIMES = '2a006400e703';

// A day old, so that a browser may keep a file without Cache-Control for a while by itself.
const lastModified = {'Last-Modified': new Date(Date.now() - 86400e3).toUTCString()};
const HOSTS = [
  {name: 'no caching headers', headers: () => lastModified},
  {name: 'no-cache on every file', headers: () => ({'Cache-Control': 'no-cache'})},
  {name: 'a year on .wasm', headers: (file) => (extname(file) === '.wasm'
    ? {'Cache-Control': 'max-age=31536000'} : {'Cache-Control': 'no-cache'})},
];

// The build's files, each marked with `tag` where the page can read it: the script as it runs,
// the style sheet in a custom property, the program in a custom section of its own.
function markedBuild(tag, folder) {
  const staged = join(folder, `${tag}-staged`);
  cpSync(STAGED, staged, {recursive: true});
  const script = join(staged, 'vermo.js');
  writeFileSync(script, `(self.vermoParts = self.vermoParts || []).push('${tag}');\n` + readFileSync(script, 'utf8'));
  writeFileSync(join(staged, 'page.css'), readFileSync(join(staged, 'page.css'), 'utf8') + `\nhtml { --vermo-build: "${tag}"; }\n`);
  const name = Buffer.from('vermo-build'), body = Buffer.from(tag);
  const section = Buffer.concat([Buffer.from([0, 1 + name.length + body.length, name.length]), name, body]);
  writeFileSync(join(staged, 'vermo.wasm'), Buffer.concat([readFileSync(join(staged, 'vermo.wasm')), section]));
  const site = join(folder, tag);
  return {tag, site, build: writeSite(staged, site)};
}

// What the page in the tab was loaded from: each part's build.
async function partsLoaded(page) {
  return page.evaluate(() => ({
    page: document.querySelector('meta[name="vermo-build"]').content,
    script: (self.vermoParts || []).join(),
    style: getComputedStyle(document.documentElement).getPropertyValue('--vermo-build').trim().replace(/"/g, ''),
    program: window.vermoProgram,
  }));
}
const whole = ({tag, build}) => ({page: build, script: tag, style: tag, program: tag});

// The program's mark, read from the module the page compiles.
function watchProgram() {
  const seen = (module) => {
    if (!(module instanceof WebAssembly.Module)) return;
    const [mark] = WebAssembly.Module.customSections(module, 'vermo-build');
    window.vermoProgram = mark ? new TextDecoder().decode(mark) : 'unmarked';
  };
  for (const name of ['instantiateStreaming', 'instantiate']) {
    const original = WebAssembly[name];
    WebAssembly[name] = async function(...args) {
      const result = await original.apply(this, args);
      seen(result.module || args[0]);
      return result;
    };
  }
}

// Settled: no worker installing or waiting, and this build's cache in place.
async function workerSettled(page, build) {
  await page.waitForFunction(async (build) => {
    const r = await navigator.serviceWorker.getRegistration();
    return !!r && !r.installing && !r.waiting && !!r.active && (await caches.keys()).some((n) => n.endsWith(' ' + build));
  }, {polling: 100}, build);
}

for (const name of BROWSERS) {
  describe(`a new build deployed in ${name}`, () => {
    let browser, folder, old, fresh;
    before(async () => {
      browser = await launch(name);
      folder = mkdtempSync(join(tmpdir(), 'vermo-update-'));
      old = markedBuild('old', folder);
      fresh = markedBuild('new', folder);
    });
    after(async () => {
      await browser?.close();
      rmSync(folder, {recursive: true, force: true});
    });

    for (const host of HOSTS) {
      test(`over the old one, on a host with ${host.name}`, async () => {
        const root = join(folder, `host-${HOSTS.indexOf(host)}`);
        cpSync(old.site, root, {recursive: true});
        const server = await serve(root, 0, host.headers);
        const page = await browser.newPage();
        try {
          await page.setViewport({width: 640, height: 480});
          await page.evaluateOnNewDocument(watchProgram);
          await page.evaluateOnNewDocument((key, value) => {
            if (!localStorage.getItem(key)) localStorage.setItem(key, value);
          }, RECORDS, TIMES);
          await loadGame(page, server.url);
          assert.deepEqual(await partsLoaded(page), whole(old));
          await workerSettled(page, old.build);
          await page.evaluate(async () => {
            await (await caches.open('another app')).put('/its-own', new Response('kept'));
          });

          cpSync(fresh.site, root, {recursive: true, force: true});
          const loads = [];
          for (let k = 0; k < 3; ++k) {
            await loadGame(page, server.url);
            loads.push(await partsLoaded(page));
            if (k === 0) await workerSettled(page, fresh.build);
          }
          // The first load after the deploy may still be the old build, whole; then the new.
          assert.ok([JSON.stringify(whole(old)), JSON.stringify(whole(fresh))].includes(JSON.stringify(loads[0])),
            `a mix: ${JSON.stringify(loads[0])}`);
          assert.deepEqual(loads.slice(1), [whole(fresh), whole(fresh)]);
          assert.equal(await page.evaluate((key) => localStorage.getItem(key), RECORDS), TIMES);
          const kept = await page.evaluate(async () => (await (await caches.open('another app')).match('/its-own'))?.text());
          assert.equal(kept, 'kept');
          assert.equal((await page.evaluate(() => caches.keys())).filter((n) => n.startsWith('vermo ')).length, 1);
        } finally {
          await page.close();
          await server.close();
        }
      });
    }
  });
}
