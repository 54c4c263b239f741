// make web-run's server: it serves the folder on the port asked for, and says in one line,
// with no stack, why it cannot when the port is taken or is no port.
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import {once} from 'node:events';
import {resolve} from 'node:path';
import {test} from 'node:test';

import {serve} from '../../../scripts/web/serve.mjs';
import {TEST_SITE} from './game.mjs';

const SERVER = resolve('scripts/web/serve.mjs');

// Runs the server as make web-run does; resolves once it exits, or has printed its first line.
function run(port) {
  const child = spawn(process.execPath, [SERVER, TEST_SITE, String(port)], {stdio: ['ignore', 'pipe', 'pipe']});
  let out = '', err = '';
  child.stdout.on('data', (d) => { out += d; });
  child.stderr.on('data', (d) => { err += d; });
  return new Promise((done) => {
    child.stdout.on('data', () => done({child, out, err, code: null}));
    child.on('exit', (code) => done({child, out, err, code}));
  });
}

test('a port another program holds: one line that says so, and exit 1', async () => {
  const taken = await serve(TEST_SITE, 0);
  try {
    const {out, err, code} = await run(taken.port);
    assert.equal(code, 1);
    assert.equal(out, '');
    assert.equal(err, `Вермо: port ${taken.port} on 127.0.0.1 is taken by another program; choose another: make web-run PORT=N\n`);
  } finally {
    await taken.close();
  }
});

test('what is no port: one line, and exit 2', async () => {
  const {err, code} = await run('80a');
  assert.equal(code, 2);
  assert.equal(err, 'Вермо: "80a" is no port; give a number from 0 to 65535: make web-run PORT=N\n');
});

test('a free port: the address in one line, and the page served there', async () => {
  const {child, out} = await run(0);
  try {
    const url = out.match(/http:\/\/127\.0\.0\.1:\d+\//)?.[0];
    assert.ok(url, out);
    const response = await fetch(url);
    assert.equal(response.status, 200);
    assert.match(await response.text(), /<title>Вермо<\/title>/);
  } finally {
    child.kill();
    await once(child, 'exit');
  }
});
