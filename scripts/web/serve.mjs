// A small static server of one folder, on 127.0.0.1 only: `make web-run` serves build-web/ with
// it, and the browser tests start and stop their own on a free port.
// Usage: node serve.mjs FOLDER [PORT]   (PORT 0: a free one; none: 8000)
import {createServer} from 'node:http';
import {readFile} from 'node:fs/promises';
import {extname, join, normalize, resolve, sep} from 'node:path';
import {fileURLToPath} from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.ttf': 'font/ttf',
  '.woff2': 'font/woff2',
  '.txt': 'text/plain; charset=utf-8',
};

// Starts serving `folder`; resolves to {url, port, close()}. `headers(file)` gives the caching
// headers of a file (the tests play hosts of other habits); by default every file is no-cache.
// A file's .br or .gz beside it goes instead where the browser accepts that encoding.
export function serve(folder, port = 0, headers = () => ({'Cache-Control': 'no-cache'})) {
  const root = resolve(folder);
  let sent = 0;
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
    if (file !== root && !file.startsWith(root + sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      // The site's precompressed copy, where the browser takes its encoding, as a host would.
      const accepts = String(request.headers['accept-encoding'] || '');
      let body = null, encoding = null;
      for (const [name, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
        if (body || !new RegExp(`\\b${name}\\b`).test(accepts)) continue;
        body = await readFile(file + suffix).catch(() => null);
        if (body) encoding = name;
      }
      body ??= await readFile(file);
      response.writeHead(200, {
        'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
        'Vary': 'Accept-Encoding',
        ...(encoding ? {'Content-Encoding': encoding} : {}),
        ...headers(file),
      });
      if (request.method !== 'HEAD') sent += body.length;
      response.end(request.method === 'HEAD' ? undefined : body);
    } catch {
      response.writeHead(404, {'Content-Type': 'text/plain'}).end('not found');
    }
  });
  const sockets = new Set();
  server.on('connection', (s) => {
    sockets.add(s);
    s.on('close', () => sockets.delete(s));
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => {
      const {port: at} = server.address();
      done({
        url: `http://127.0.0.1:${at}/`,
        port: at,
        // The bytes of the bodies sent so far, compressed as they went.
        sent: () => sent,
        close: () => new Promise((closed) => {
          for (const s of sockets) s.destroy();
          server.close(() => closed());
        }),
      });
    });
  });
}

// Why the server could not start, in one line for the one who ran it.
function cannotServe(port, error) {
  if (error.code === 'EADDRINUSE')
    return `Вермо: port ${port} on 127.0.0.1 is taken by another program; choose another: make web-run PORT=N`;
  if (error.code === 'EACCES') return `Вермо: port ${port} needs rights this user has not; choose one above 1023: make web-run PORT=N`;
  return `Вермо: cannot serve on port ${port}: ${error.message}`;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [folder = 'build-web', given = '8000'] = process.argv.slice(2);
  const port = Number(given);
  if (!/^\d+$/.test(given) || port > 65535) {
    console.error(`Вермо: "${given}" is no port; give a number from 0 to 65535: make web-run PORT=N`);
    process.exit(2);
  }
  try {
    const {url} = await serve(folder, port);
    console.log(`Вермо: ${url}  (Ctrl+C stops the server)`);
  } catch (error) {
    console.error(cannotServe(port, error));
    process.exit(1);
  }
}
