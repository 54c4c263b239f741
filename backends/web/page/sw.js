// Keeps every file of the page, so that after one visit the game starts and plays offline.
// The cache is named after the build, and holds that build whole: each file whose name does not
// carry its hash is fetched past the browser's cache (which may still hold an older build's),
// and the page fetched must be of this build (a host's cache may hand out an older one), or the
// worker does not install and the build in use stays. Only this page's own earlier caches are
// deleted: another app of the same origin, or this game served from another folder of it,
// keeps its own.
const BUILD = '@BUILD@';
const FILES = @FILES@;
const PREFIX = 'vermo ' + self.registration.scope + ' ';
const CACHE = PREFIX + BUILD;

async function fill() {
  const cache = await caches.open(CACHE);
  await Promise.all(FILES.map(async (file) => {
    // A name with a hash stands for the same bytes for ever: the copy the page just loaded will
    // do. Any other goes past the browser's cache.
    const hashed = /\.[0-9a-f]{12}\.[a-z0-9]+$/.test(file);
    const response = await fetch(new Request(file, {cache: hashed ? 'force-cache' : 'reload'}));
    if (!response.ok) throw new Error(`${file}: ${response.status}`);
    if (file === './' || file === 'index.html') {
      const page = await response.clone().text();
      if (!page.includes(`content="${BUILD}"`)) throw new Error(`${file} is of another build`);
    }
    await cache.put(file, response);
  }));
}

self.addEventListener('install', (event) => {
  event.waitUntil(fill().then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith(PREFIX) && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()),
  );
});

// The cache first; the network for what it does not hold.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(event.request, {ignoreSearch: true}).then((hit) => hit || fetch(event.request))),
  );
});
