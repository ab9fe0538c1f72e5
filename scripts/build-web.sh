#!/usr/bin/env bash
# Configures and builds the web page into build-web/ with Debian's emscripten, as the preset "web"
# of CMakePresets.json says: build-web/site/ then holds index.html with its page.js, whirlix.js,
# whirlix.wasm, the recorder's worker (recording-worker.js, whirlix-recorder.js and .wasm), the
# service worker and manifest with their icons, and the pages the links open (docs/), ready for
# any static web server.
set -euo pipefail
cd "$(dirname "$0")/.."
# emscripten's tools look for their JavaScript modules among Debian's.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
cmake --preset web
cmake --build --preset web
echo "The page is in build-web/site/"
