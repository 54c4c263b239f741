// The release site as a host serves it: every precompressed copy is its file, and the page, its
// worker and a visit offline run under the page's own Content-Security-Policy without a breach.
import assert from 'node:assert/strict';
import {readFileSync, readdirSync} from 'node:fs';
import {join} from 'node:path';
import {describe, test} from 'node:test';
import {brotliDecompressSync, gunzipSync} from 'node:zlib';

import {BROWSERS, loadGame} from '../../../scripts/web/browsers.mjs';
import {RELEASE_SITE, cellLook, clickCell, menu, withBrowser} from './game.mjs';

test('each text file and the program have a .gz and a .br of the same bytes; nothing else does', () => {
  const files = readdirSync(RELEASE_SITE);
  const plain = files.filter((f) => !/\.(gz|br)$/.test(f));
  const compressed = plain.filter((f) => /\.(html|js|css|wasm|webmanifest|txt|ico)$/.test(f));
  assert.ok(compressed.some((f) => f.endsWith('.wasm')) && compressed.includes('index.html'));
  for (const f of compressed) {
    const body = readFileSync(join(RELEASE_SITE, f));
    assert.deepEqual(gunzipSync(readFileSync(join(RELEASE_SITE, f + '.gz'))), body, f + '.gz');
    assert.deepEqual(brotliDecompressSync(readFileSync(join(RELEASE_SITE, f + '.br'))), body, f + '.br');
  }
  assert.deepEqual(files.filter((f) => /\.(gz|br)$/.test(f)).sort(),
    compressed.flatMap((f) => [f + '.br', f + '.gz']).sort());
  assert.deepEqual(plain.filter((f) => /\.(ttf|woff)$/.test(f)), [], 'fonts other than WOFF2');
});

for (const name of BROWSERS) {
  describe(`the page's policy in ${name}`, () => {
    const state = withBrowser(name, RELEASE_SITE);

    test('the game, its fonts, its worker and a visit offline breach nothing', async () => {
      const page = await state.browser.newPage();
      await page.setViewport({width: 640, height: 480});
      await page.evaluateOnNewDocument(() => {
        document.addEventListener('securitypolicyviolation', (e) => {
          const seen = JSON.parse(sessionStorage.getItem('breaches') || '[]');
          seen.push(`${e.violatedDirective} ${e.blockedURI}`);
          sessionStorage.setItem('breaches', JSON.stringify(seen));
        });
      });
      const problems = [];
      page.on('pageerror', (e) => problems.push(e.message));
      await loadGame(page, state.server.url);
      assert.match(await page.$eval('meta[http-equiv="Content-Security-Policy"]', (m) => m.content), /default-src 'none'/);
      await page.keyboard.press('F3');
      await clickCell(page, 5, 5);
      await menu(page, 'Лучшие игроки');
      await page.waitForSelector('.vermo-form[data-caption="Лучшие игроки"]', {visible: true});
      // The font, from the site; no face of it refused.
      const faces = await page.evaluate(async () => {
        await document.fonts.ready;
        return [...document.fonts].map((f) => `${f.style} ${f.status}`);
      });
      assert.ok(faces.includes('normal loaded'), faces.join());
      assert.ok(!faces.some((f) => f.endsWith('error')), faces.join());
      await page.evaluate(async () => { await navigator.serviceWorker.ready; });
      await state.server.close();
      state.server = null;
      await page.reload({waitUntil: 'load'});
      await page.waitForFunction(() => performance.getEntriesByName('vermo-first-frame').length > 0);
      await page.keyboard.press('F3');
      await clickCell(page, 5, 5);
      assert.notEqual(await cellLook(page, 5, 5), 'closed');
      assert.equal(await page.evaluate(() => sessionStorage.getItem('breaches') || '[]'), '[]');
      assert.deepEqual(problems, []);
      await page.close();
    });
  });
}
