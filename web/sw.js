// Keeps the game playable offline: every file of this version is cached on install, served
// from the cache first, and a new version (a new name below, written by scripts/web) replaces
// the old cache once it is installed.
const VERSION = "@VERSION@";
const CACHE = "morvak-" + VERSION;
const FILES = @FILES@;

// Each file is asked for again with the browser's copy checked against the host's ("not
// modified" when the page has just loaded it), never taken from the browser's cache unchecked:
// a copy from before a new version went up would mix the versions in one cache.
self.addEventListener("install", (event) => {
  const requests = FILES.map((f) => new Request(f, { cache: "no-cache" }));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(requests)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith("morvak-") && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== "GET" || url.origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request))));
});
