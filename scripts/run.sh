#!/usr/bin/env bash
# Builds Whirlix and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
./scripts/build.sh >/dev/null
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Whirlix needs a desktop to show its window, and this session has no display."
  echo "To run it on a virtual display instead: xvfb-run -a build/bin/whirlix"
  # What the window would show, without one: one turn of the spinning figure as an animation.
  if build/bin/whirlix-record --quiet --keys m -o build/whirlix.gif; then
    echo "Meanwhile, here is the spinning cube (both tetrahedra, as \"m\" shows them), one full turn:"
    echo "  $PWD/build/whirlix.gif (open it in a web browser or an image viewer)"
  fi
  exit 1
fi
exec build/bin/whirlix "$@"
