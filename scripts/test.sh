#!/usr/bin/env bash
# Installs what is missing, builds from scratch and runs every test.
#   ./scripts/test.sh             the plain build, in build/
#   ./scripts/test.sh --sanitize  everything built with AddressSanitizer and UndefinedBehaviorSanitizer,
#                                 in build-sanitize/, and the whole suite run under them
set -euo pipefail
cd "$(dirname "$0")/.."

SANITIZE=0
for arg in "$@"; do
  case "$arg" in
    --sanitize) SANITIZE=1 ;;
    *) echo "usage: $0 [--sanitize]" >&2; exit 2 ;;
  esac
done

./scripts/deps.sh
if [ "$SANITIZE" -eq 0 ]; then
  rm -rf build
  ./scripts/build.sh
  ctest --test-dir build --output-on-failure
else
  rm -rf build-sanitize
  cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWHIRLIX_SANITIZE=ON \
        -DWHIRLIX_BUILD_BENCH=OFF
  cmake --build build-sanitize
  export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
  export LSAN_OPTIONS="suppressions=$PWD/tests/sanitize/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  ctest --test-dir build-sanitize --output-on-failure
fi
