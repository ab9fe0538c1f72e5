#!/usr/bin/env bash
# Configures and builds the web page into build-web/ with Debian's emscripten, as the preset "web"
# of CMakePresets.json says: build-web/site/ then holds index.html, whirlix.js, whirlix.wasm and
# the pages the links open (docs/), ready for any static web server.
set -euo pipefail
cd "$(dirname "$0")/.."
# emscripten's tools look for their JavaScript modules among Debian's.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
cmake --preset web
cmake --build --preset web
echo "The page is in build-web/site/"
