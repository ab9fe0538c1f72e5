#!/usr/bin/env bash
# Builds Whirlix and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
./scripts/build.sh >/dev/null
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Whirlix needs a desktop to show its window, and this session has no display."
  echo "To run it on a virtual display instead: xvfb-run -a build/bin/whirlix"
  exit 1
fi
exec build/bin/whirlix "$@"
