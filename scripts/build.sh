#!/usr/bin/env bash
# Configures and builds Whirlix into build/ (programs, tests and the GIF library in build/bin).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
