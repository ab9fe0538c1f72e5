#!/usr/bin/env bash
# Builds the web page and serves it on this machine only (127.0.0.1), on a port the system picks
# unless one is given: ./scripts/run-web.sh [PORT]. It prints the address to open; Ctrl-C ends it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
./scripts/build-web.sh >/dev/null
exec /usr/bin/python3 scripts/serve-web.py build-web/site "${1:-0}"
