#!/usr/bin/env bash
# The Windows builds' tests: the x86-64 test programs, the program itself and its installer under
# 64-bit Wine in a fresh prefix, and the i686 build and packages checked by reading them (these
# machines run no 32-bit code, see README).
# Expects ./scripts/build-windows.sh to have built build-win64/ and build-win32/. Both parts run
# even when the first fails; their results, for scripts/test-summary.py, in
# build-win64/Testing/junit.xml and build-wine/readings/junit.xml.
set -euo pipefail
cd "$(dirname "$0")/.."

export WINEPREFIX=$PWD/build-wine/prefix
export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= WINEARCH=win64
server=/usr/lib/wine/wineserver
[ -x "$server" ] || server=$(command -v wineserver)

# One virtual display for the whole run. Wine's desktop process, which the first window or screen
# context of a session starts and which lingers after it, draws on the display of whoever started
# it: with one display for every test, a program's window never meets a desktop on a display that
# is gone, or on none.
. tests/e2e/xvfb.sh  # WORK, PIDS, cleanup, start_xvfb
start_xvfb "$WORK" || { echo "no virtual display could be started" >&2; exit 1; }
PIDS+=("$XVFB_PID")
export WHIRLIX_WINE_DISPLAY=$DISPLAY

# One server for the whole run, so that each test program starts in a fraction of a second; it
# holds none of our output open. Started first, so that the services Wine starts with the prefix
# belong to it and write to the prefix's log, not to a test's output.
"$server" -k 2>/dev/null || true
rm -rf build-wine build-win64/Testing/junit.xml  # the prefix, and the results of a run before
mkdir -p "$WINEPREFIX"
"$server" -f -p </dev/null >/dev/null 2>&1 &
trap '"$server" -k 2>/dev/null || true; cleanup' EXIT
# A fresh prefix, made once up front (tens of seconds) with a bounded wait.
echo "== Wine: a fresh prefix"
timeout 300 scripts/wine-run.sh wineboot -i </dev/null >build-wine/wineboot.log 2>&1 || {
  cat build-wine/wineboot.log >&2
  echo "Wine could not make its prefix" >&2
  exit 1
}

status=0
echo "== Windows x86-64, under Wine"
# All of a passing program's output kept in the results, where the cases it skipped are found.
ctest --test-dir build-win64 --output-on-failure --test-output-size-passed 1048576 \
  --output-junit "$PWD/build-win64/Testing/junit.xml" || status=1

# The readings of what needs both builds, run by ctest from a test file of their own, so that they
# are reported and counted as the other tests are.
echo "== The GIF library's i686 and x86-64 DLLs, read; the i686 installer and zip, made and read"
readings=$PWD/build-wine/readings
windows_tests=$PWD/tests/e2e/windows
mkdir -p "$readings"
cat >"$readings/CTestTestfile.cmake" <<TESTS
add_test([=[GifLibraryDllsRead]=] "bash" [=[$windows_tests/dll_exports_static.sh]=]
         [=[$PWD/build-win32/bin/hrefgf32.dll]=] [=[$PWD/build-win64/bin/hrefgf32.dll]=])
add_test([=[I686PackagesRead]=] "bash" [=[$windows_tests/packages_i686_static.sh]=] [=[$PWD/build-win32]=])
TESTS
ctest --test-dir "$readings" --output-on-failure --output-junit "$readings/junit.xml" || status=1
exit $status
