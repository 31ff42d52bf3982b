// The game's service worker: keeps one version of the game (its page, script, WebAssembly and every
// package, each named by the hash of its bytes) in a cache of that version, so that a later visit
// starts and plays every scene with the network off. A new version fills its own cache and, once
// it is complete, takes over and deletes the old one: a page never gets files of two versions.
'use strict';
const VERSION = /*@LATHER_VERSION@*/'';
const FILES = /*@LATHER_FILES@*/[];
const CACHE = 'lather-' + VERSION;
const PAGE = 'lather.html';

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES.map(function (file) { return new Request(file, {cache: 'no-cache'}); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.startsWith('lather-') && name !== CACHE;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

function scopePath(url) {
  const scope = new URL(self.registration.scope);
  return url.origin === scope.origin && url.pathname.startsWith(scope.pathname) ?
    url.pathname.slice(scope.pathname.length) : null;
}

self.addEventListener('fetch', function (event) {
  const request = event.request;
  if (request.method !== 'GET') return;
  const path = scopePath(new URL(request.url));
  if (path === null) return;
  if (request.mode === 'navigate' || path === PAGE || path === '') {
    // The page from the network while there is one (it names the newest version), else this one's.
    event.respondWith(fetch(request).catch(function () {
      return caches.open(CACHE).then(function (cache) { return cache.match(PAGE); }).then(function (page) {
        return page || Response.error();
      });
    }));
    return;
  }
  if (!FILES.includes(path)) return;
  // Hashed files never change: this version's copy, else the network.
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(path).then(function (hit) { return hit || fetch(request); });
  }));
});
