// The offline copy of the game. The build writes the version and the file list below; a new build
// is a new cache that replaces the old one whole once it has every file, so a tablet never mixes
// the page of one build with the wasm of another.
//   - the page and its small files: from the network when it answers within a few seconds (so a
//     new build is seen), else from the cache;
//   - content-hashed files (script, wasm, data): from the cache, they never change;
//   - the asset host's version and bundle: from the network, the last good answer kept for when
//     there is none. The service's requests are never touched.
const BUILD = /*BUILD*/ { version: 'dev', files: [] } /*END*/;
const CACHE = 'velto-' + BUILD.version;
const BUNDLE_CACHE = 'velto-bundle';
const NETWORK_MS = 4000;
const HASHED = /\.[0-9a-f]{12}\.(js|wasm|data)$/;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    // Hashed files come from the HTTP cache the page just filled; the rest is checked again.
    .then((cache) => cache.addAll(BUILD.files.map((f) => new Request(f, { cache: HASHED.test(f) ? 'default' : 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names
      .filter((n) => n.startsWith('velto-') && n !== CACHE && n !== BUNDLE_CACHE)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

function withTimeout(promise, ms) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('no answer')), ms);
    promise.then((v) => { clearTimeout(timer); resolve(v); }, (e) => { clearTimeout(timer); reject(e); });
  });
}

async function pageFile(request) {
  try {
    const res = await withTimeout(fetch(request), NETWORK_MS);
    if (res.ok) return res;
    const cached = await caches.match(request, { cacheName: CACHE, ignoreSearch: true });
    return cached || res;
  } catch (e) {
    const cached = await caches.match(request, { cacheName: CACHE, ignoreSearch: true });
    if (cached) return cached;
    throw e;
  }
}

async function hashedFile(request) {
  const cached = await caches.match(request, { cacheName: CACHE });
  return cached || fetch(request);
}

async function assetFile(request) {
  const cache = await caches.open(BUNDLE_CACHE);
  try {
    const res = await fetch(request);
    if (res.ok) await cache.put(request, res.clone());
    return res;
  } catch (e) {
    const cached = await cache.match(request);
    if (cached) return cached;
    throw e;
  }
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.pathname.includes('/velto/assets/')) {
    event.respondWith(assetFile(request));
    return;
  }
  if (url.origin !== self.location.origin) return;
  if (HASHED.test(url.pathname)) event.respondWith(hashedFile(request));
  else if (request.mode === 'navigate' || BUILD.files.some((f) => new URL(f, self.location).pathname === url.pathname))
    event.respondWith(pageFile(request));
});
