#!/usr/bin/env bash
# Runs a Windows program under 64-bit Wine, quietly, in the prefix WINEPREFIX (default: a prefix of
# the project's own beside the build folders, made on first use). CMake runs every Windows test
# program through this script; its exit status is the program's.
#   scripts/wine-run.sh PROGRAM.exe [ARGUMENT]...
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$here/build-wine/prefix}
export WINEDEBUG=${WINEDEBUG:--all}
# No dialog offering to install Mono or Gecko, which would wait for ever.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export WINEARCH=win64
mkdir -p "$(dirname "$WINEPREFIX")"
# The 64-bit loader itself: /usr/bin/wine may pick a 32-bit one, which cannot start here.
loader=/usr/lib/wine/wine64
[ -x "$loader" ] || loader=$(command -v wine64 || command -v wine)
exec "$loader" "$@"
