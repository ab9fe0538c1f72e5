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

# Whether Wine would make or update the prefix before starting a program: it has none yet, or the
# prefix was made from another wine.inf than the one installed (Wine's own test: the stamp holds
# that file's time, or "disable"). The stamp alone tells: wineboot writes it when it is done, while
# the registry files reach the disk only when the Wine server writes them out, which a server
# kept running for a test run does late.
prefix_due() {
  local stamp inf
  [ -f "$WINEPREFIX/.update-timestamp" ] || return 0
  stamp=$(head -c 64 "$WINEPREFIX/.update-timestamp" | tr -d '\r\n ')
  [ "$stamp" = disable ] && return 1
  for inf in /usr/share/wine/wine.inf /usr/lib/wine/wine.inf; do
    [ -f "$inf" ] && { [ "$stamp" != "$(stat -c %Y "$inf")" ]; return; }
  done
  return 1
}

# Wine says what it does while it makes a prefix ("created the configuration directory", "has been
# updated") and fails to start the 32-bit setup helper these machines cannot run (syswow64's
# rundll32.exe, c0000135), none of it about the program: the prefix is made first, with wineboot's
# words kept in a log beside it and shown only if it fails, so the program's own output stays its
# own. One maker at a time; a caller that runs wineboot itself is left to it.
if [ "$(basename "${1:-}" .exe)" != wineboot ] && prefix_due; then
  log=$WINEPREFIX.wineboot.log
  exec 9>"$WINEPREFIX.lock"
  flock -w 300 9 || true
  # The services wineboot leaves running must not inherit the lock.
  if prefix_due && ! "$loader" wineboot -i </dev/null >"$log" 2>&1 9>&-; then
    cat "$log" >&2
    echo "wine-run.sh: Wine could not make its prefix $WINEPREFIX" >&2
    exit 1
  fi
  exec 9>&-
fi
exec "$loader" "$@"
