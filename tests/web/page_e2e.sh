#!/usr/bin/env bash
# The web page as a visitor meets it, in headless Chromium: node's test runner over the page's
# tests and its server's, against the built site folder given.
#   tests/web/page_e2e.sh SITE_FOLDER
set -euo pipefail
site=$(cd "${1:?usage: page_e2e.sh SITE_FOLDER}" && pwd)
cd "$(dirname "$0")"
WHIRLIX_SITE=$site exec node --test page.test.mjs serve.test.mjs
