#!/usr/bin/env bash
# The web page as a visitor meets it, in headless Chromium: node's test runner over the page's
# tests and its server's (or the test files given), against the built site folder given.
#   tests/web/page_e2e.sh SITE_FOLDER [TEST_FILE...]
set -euo pipefail
site=$(cd "${1:?usage: page_e2e.sh SITE_FOLDER [TEST_FILE...]}" && pwd)
shift
cd "$(dirname "$0")"
[ $# -gt 0 ] || set -- page.test.mjs serve.test.mjs
WHIRLIX_SITE=$site exec node --test "$@"
