#!/usr/bin/env bash
# Configures and builds Whirlix into build/ (programs, tests and the GIF library in build/bin), as
# the preset "linux" of CMakePresets.json says.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset linux
cmake --build --preset linux
