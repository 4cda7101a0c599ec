// Keeps this build's files for offline play. The build writes the list of
// files and a version made from their bytes; a new build is a new cache,
// and the old one goes as a whole once the new one is complete.
var VERSION = '@VERSION@';
var FILES = @FILES@;
var CACHE = 'quarv-' + VERSION;

function fileUrl(name) { return new URL(name, self.registration.scope).href; }

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    // Past the browser's own cache: the copy kept must be this build's.
    return cache.addAll(FILES.map(function (name) { return new Request(fileUrl(name), { cache: 'no-cache' }); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf('quarv-') === 0 && name !== CACHE;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

// Only the build's own files, from the cache, all of one build; anything
// else (the plain index.data among them) goes to the network untouched.
self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url);
  var scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || url.pathname.indexOf(scope.pathname) !== 0) return;
  var name = url.pathname.slice(scope.pathname.length) || 'index.html';
  if (FILES.indexOf(name) < 0) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(fileUrl(name)).then(function (kept) { return kept || fetch(request); });
  }));
});
