// The offline copy of the game. stage.mjs replaces the BUILD line with this build's id and the
// files to keep, each with its SHA-256, so every new build is a new worker and a new cache.
'use strict';
const BUILD = /*@build*/ null;
const CACHE = 'captive-' + (BUILD ? BUILD.id : 'unstaged');
const PREFIX = 'captive-';

async function sha256Hex(buffer) {
  const digest = await crypto.subtle.digest('SHA-256', buffer);
  return Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join('');
}

// Stores one file, checked against its hash: a stale HTTP cache or a half-replaced build on
// the server must not become the offline copy.
async function precache(cache, file) {
  for (const mode of ['no-cache', 'reload']) {
    const response = await fetch(new Request(file.url, { cache: mode, credentials: 'same-origin' }));
    if (!response.ok) throw new Error(`${file.url}: HTTP ${response.status}`);
    const body = await response.clone().arrayBuffer();
    if (await sha256Hex(body) === file.sha256) {
      await cache.put(file.url, response);
      return;
    }
  }
  throw new Error(`${file.url} does not match this build`);
}

self.addEventListener('install', (event) => {
  if (!BUILD) return;
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await Promise.all(BUILD.files.map((file) => precache(cache, file)));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// Cache first for the build's own files (the page at any query string is index.html);
// everything else goes to the network untouched.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (!BUILD || request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  if (!url.pathname.startsWith(scope.pathname)) return;
  let name = url.pathname.slice(scope.pathname.length);
  if (request.mode === 'navigate' && (name === '' || name === 'index.html')) name = 'index.html';
  if (!BUILD.files.some((file) => file.url === name)) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(name);
    return hit || fetch(request);
  })());
});
