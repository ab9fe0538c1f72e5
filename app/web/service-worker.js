// The page's service worker: keeps every file of the page, as one build served them, in a cache
// named after that build, and serves them from it, so the page opens offline. A new build is a new
// worker (this file changes with it): it takes its files in a cache of its own, and waits until no
// page of the build before is open (so no open page is served a file of another build), then
// takes over and removes the caches of the builds before. Written by the build
// (service-worker.cmake).
"use strict";
var kCache = "whirlix-@WHIRLIX_BUILD@";
var kFiles = [@WHIRLIX_FILES@];

self.addEventListener("install", function(event) {
  event.waitUntil(caches.open(kCache).then(function(cache) {
    // Fresh from the server, never from the browser's own cache.
    return cache.addAll(kFiles.map(function(file) { return new Request(file, {cache: "reload"}); }));
  }));
});

self.addEventListener("activate", function(event) {
  event.waitUntil(caches.keys().then(function(names) {
    return Promise.all(names.filter(function(name) {
      return name.indexOf("whirlix-") === 0 && name !== kCache;
    }).map(function(name) { return caches.delete(name); }));
  // The first worker of all takes the page that installed it, which came from the same build.
  }).then(function() { return self.clients.claim(); }));
});

// The page's own files from this build's cache (an address with a fragment or a query is the
// same file), the page itself for its folder; anything else from the network.
self.addEventListener("fetch", function(event) {
  var request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  var asked = request.mode === "navigate" && /\/$/.test(new URL(request.url).pathname) ? "index.html" : request;
  // Looked up without opening the cache, which would make an empty one of this build's name
  // again after a newer build removed it.
  event.respondWith(caches.match(asked, {cacheName: kCache, ignoreSearch: true}).then(function(kept) {
    return kept || fetch(request);
  }));
});
