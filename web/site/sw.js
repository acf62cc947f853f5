// The page offline, once installed from a server: every file of the site kept in one cache,
// named after the build (scripts/web writes its stamp below), and the caches of older builds
// removed when this one takes over.
'use strict';

const CACHE = 'kyr-BUILD_STAMP';
const FILES = ['./', 'index.html', 'style.css', 'app.js', 'timing.js', 'files.js', 'share.js', 'editor.js',
  'kyr-core.js', 'examples.js', 'kyr-serial.js', 'manifest.webmanifest', 'icon-32.png',
  'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('kyr-') && n !== CACHE)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The build's own files from the cache; anything else from the network.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((kept) => kept || fetch(event.request)));
});
