// The game offline: the first visit caches the whole build, and later starts play from the cache.
// The page itself is asked of the network first, so that a new build is taken at the next start;
// without a network (or after a few seconds of a bad one) the cached page starts instead.
'use strict';
const cacheName = 'lapmon-@version@';
const precache = @precache@;
const pageWaitMs = 4000;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(precache)).then(() => self.skipWaiting()));
});

// The pages open now have all they need in memory; the caches of earlier builds can go.
self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((name) => name.startsWith('lapmon-') && name !== cacheName).map((name) => caches.delete(name))))
      .then(() => self.clients.claim())
  );
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith(request.mode === 'navigate' ? page(request) : cachedFirst(request));
});

async function page(request) {
  const cache = await caches.open(cacheName);
  const cached = () => cache.match('./').then((response) => response || Response.error());
  try {
    const fresh = await Promise.race([fetch(request), new Promise((resolve, reject) => setTimeout(reject, pageWaitMs))]);
    if (!fresh.ok) return (await cache.match('./')) || fresh;
    await cache.put('./', fresh.clone());
    return fresh;
  } catch (offline) {
    return cached();
  }
}

async function cachedFirst(request) {
  const cache = await caches.open(cacheName);
  const hit = await cache.match(request, {ignoreSearch: true});
  if (hit) return hit;
  const response = await fetch(request);
  if (response.ok) await cache.put(request, response.clone());
  return response;
}
