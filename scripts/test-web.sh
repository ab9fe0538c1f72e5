#!/usr/bin/env bash
# The web build's tests: the unit tests of the engine and the GIF library under node, and the page
# itself in headless Chromium (tests/web). Expects ./scripts/build-web.sh to have built build-web/,
# and ./scripts/deps.sh to have installed the page tests' npm modules. The results, for
# scripts/test-summary.py, in build-web/Testing/junit.xml.
set -euo pipefail
cd "$(dirname "$0")/.."
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
rm -f build-web/Testing/junit.xml
ctest --preset web --output-junit "$PWD/build-web/Testing/junit.xml"
