#!/usr/bin/env bash
# The i686 build's installer and zip, which cannot run on these machines (no 32-bit code runs
# here): cpack makes them, and they are read. The installer is a 32-bit Windows program; the zip
# holds one folder with the 32-bit program, its library and its pages, and the program carries its
# version resource and its icon.
#   packages_i686_static.sh BUILD_FOLDER    (build-win32)
set -euo pipefail
build=$(cd "${1:?usage: packages_i686_static.sh path/to/build-win32}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -f "$build"/whirlix-*-win32.exe "$build"/whirlix-*-win32.zip
(cd "$build" && cpack -G "NSIS;ZIP") >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
installer=$(ls "$build"/whirlix-*-win32.exe)
zip=$(ls "$build"/whirlix-*-win32.zip)
file -b "$installer" | grep -q '^PE32 executable (GUI) Intel 80386' || fail "the installer is $(file -b "$installer")"
/usr/bin/python3 -m zipfile -e "$zip" "$work/unzipped"
folder=$(find "$work/unzipped" -mindepth 1 -maxdepth 1 -type d)
[ "$(find "$work/unzipped" -mindepth 1 -maxdepth 1 | wc -l)" = 1 ] || fail "the zip does not hold one folder"
for f in whirlix.exe hrefgf32.dll docs/whirlix.html docs/unisphor.html; do
  [ -f "$folder/$f" ] || fail "the zip has no $f"
done
file -b "$folder/whirlix.exe" | grep -q '^PE32 executable (GUI) Intel 80386' || fail "whirlix.exe is $(file -b "$folder/whirlix.exe")"
file -b "$folder/hrefgf32.dll" | grep -q '^PE32 executable (DLL)' || fail "hrefgf32.dll is $(file -b "$folder/hrefgf32.dll")"
wrestool -x --raw --type=version "$folder/whirlix.exe" | iconv -f UTF-16LE -t UTF-8 2>/dev/null | tr '\0' '\n' |
  grep -qx 'Whirlix' || fail "whirlix.exe has no version resource naming the product"
wrestool -x --type=group_icon "$folder/whirlix.exe" >"$work/icon.ico" && icotool -l "$work/icon.ico" >/dev/null ||
  fail "whirlix.exe has no icon"
echo "PASS: $(basename "$installer") ($(stat -c %s "$installer") bytes) and $(basename "$zip") ($(stat -c %s "$zip") bytes), read"
