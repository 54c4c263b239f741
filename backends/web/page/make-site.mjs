// Writes the site from the files the build gathered: the script, the program, the style sheet and
// the fonts under names that carry their content's hash (a host may cache them for ever, and a
// page can only ever load the files of its own build); the page naming them and its build, its
// security policy naming its inline scripts; the service worker holding that build's list of
// files, its cache named after the build; beside each text file and the program its .gz and .br.
// Usage: node make-site.mjs STAGED SITE   (STAGED: vermo.js, vermo.wasm, index.html, sw.js, ...)
import {createHash} from 'node:crypto';
import {copyFileSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync} from 'node:fs';
import {extname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import {brotliCompressSync, constants, gzipSync} from 'node:zlib';

// The files whose names carry a hash, each with the files that name it, written after it.
const HASHED = [
  {file: 'vermo.wasm', namedIn: ['vermo.js', 'index.html']},
  {file: 'vermo.js', namedIn: ['index.html']},
  {file: 'LiberationSans-Regular.woff2', namedIn: ['page.css']},
  {file: 'LiberationSans-Italic.woff2', namedIn: ['page.css']},
  {file: 'page.css', namedIn: ['index.html']},
];
// Names an earlier build left in the site (with a hash or, from before names had one, without):
// replaced, never piled up.
const EARLIER = /^(vermo|page|LiberationSans-[A-Za-z]+)(\.[0-9a-f]{12})?\.(js|wasm|css|woff2|ttf)(\.gz|\.br)?$/;

const digest = (bytes) => createHash('sha256').update(bytes).digest('hex');
// Served compressed by a host that takes a file's .br or .gz beside it.
const COMPRESSED = new Set(['.html', '.js', '.css', '.wasm', '.webmanifest', '.txt', '.ico']);

// The page's policy allows its own inline scripts by their hash, whatever they are.
function withPolicy(page) {
  const hashes = [...page.matchAll(/<script>([\s\S]*?)<\/script>/g)]
    .map(([, body]) => `'sha256-${createHash('sha256').update(body).digest('base64')}'`);
  return page.replace('@SCRIPTS@', hashes.join(' '));
}

// Reads STAGED, writes SITE; returns the build's name (the hash of all its files).
export function writeSite(staged, site) {
  const files = new Map(readdirSync(staged).map((f) => [f, readFileSync(join(staged, f))]));
  for (const {file, namedIn} of HASHED) {
    const body = files.get(file);
    if (!body) continue;
    const dot = file.lastIndexOf('.');
    const hashed = `${file.slice(0, dot)}.${digest(body).slice(0, 12)}${file.slice(dot)}`;
    files.delete(file);
    files.set(hashed, body);
    for (const user of namedIn) {
      const text = files.get(user).toString('utf8');
      // Quoted or in url(): a name standing alone, never part of a longer one.
      const named = text.replace(new RegExp(`(["'(])${file.replace(/\./g, '\\.')}(["')])`, 'g'), `$1${hashed}$2`);
      if (named === text) throw new Error(`make-site: ${user} does not name ${file}`);
      files.set(user, Buffer.from(named));
    }
  }
  const worker = files.get('sw.js').toString('utf8');
  files.delete('sw.js');
  const page = files.get('index.html').toString('utf8');
  files.delete('index.html');
  const build = createHash('sha256');
  for (const name of [...files.keys()].sort()) build.update(name).update('\0').update(files.get(name)).update('\0');
  build.update(page).update(worker);
  const name = build.digest('hex').slice(0, 16);
  // The page says which build it is, so that the worker takes only a page of its own build.
  files.set('index.html', Buffer.from(withPolicy(page.replace('@BUILD@', name))));
  const list = ['./', ...[...files.keys()].sort()];
  files.set('sw.js', Buffer.from(worker.replace('@BUILD@', name).replace('@FILES@', JSON.stringify(list))));

  mkdirSync(site, {recursive: true});
  for (const f of readdirSync(site)) if (EARLIER.test(f)) rmSync(join(site, f));
  for (const [f, body] of files) {
    writeFileSync(join(site, f), body);
    if (!COMPRESSED.has(extname(f))) continue;
    writeFileSync(join(site, f + '.gz'), gzipSync(body, {level: 9}));
    writeFileSync(join(site, f + '.br'), brotliCompressSync(body, {params: {
      [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: body.length}}));
  }
  return name;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [staged, site] = process.argv.slice(2);
  writeSite(staged, site);
}
