#!/usr/bin/env bash
# Installs what is missing, builds from scratch and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
rm -rf build
./scripts/build.sh
ctest --test-dir build --output-on-failure
