#!/usr/bin/env bash
# Cross-builds Whirlix for Windows with Debian's mingw-w64 compilers: x86-64 into build-win64/ and
# i686 into build-win32/ (programs, tests and the GIF library in bin/ of each).
#   ./scripts/build-windows.sh          both
#   ./scripts/build-windows.sh win64    one of them (win64 or win32)
set -euo pipefail
cd "$(dirname "$0")/.."

targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(win64 win32)
for target in "${targets[@]}"; do
  case "$target" in
    win64 | win32) ;;
    *) echo "usage: $0 [win64] [win32]" >&2; exit 2 ;;
  esac
  # The presets of the same names (CMakePresets.json) hold the toolchain files.
  cmake --preset "$target"
  cmake --build --preset "$target"
done
