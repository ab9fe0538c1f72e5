#!/usr/bin/env bash
# The i686 build's installer and zip, which cannot run on these machines (no 32-bit code runs
# here): cpack makes them, and they are read. The installer is a 32-bit Windows program; the zip
# holds one folder with the 32-bit program, its library and its pages, and the program carries its
# version resource, its manifest and its icon; the installer's shortcut starts the program in the
# user's Pictures folder, as the x86-64 one does (read from the script cpack gave the installer).
#   packages_i686_static.sh BUILD_FOLDER    (build-win32)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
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
"$here/read_manifest.sh" "$folder/whirlix.exe" || fail "whirlix.exe does not carry its manifest"
wrestool -x --type=group_icon "$folder/whirlix.exe" >"$work/icon.ico" || fail "whirlix.exe has no icon"
sizes=$(icotool -l "$work/icon.ico" | sed -n 's/.*--width=\([0-9]*\).*/\1/p' | sort -n | tr '\n' ' ')
[ "$sizes" = "16 32 48 256 " ] || fail "the icon has the sizes $sizes, not 16 32 48 256"
script="$build/_CPack_Packages/win32/NSIS/project.nsi"
grep -A1 -F "StrCpy \$OUTDIR '%USERPROFILE%\Pictures'" "$script" | grep -q -F "CreateShortCut '\$SMPROGRAMS\\\$STARTMENU_FOLDER\Whirlix.lnk' '\$INSTDIR\whirlix.exe'" ||
  fail "the installer's shortcut does not start the program in the user's Pictures folder"
echo "PASS: $(basename "$installer") ($(stat -c %s "$installer") bytes) and $(basename "$zip") ($(stat -c %s "$zip") bytes), read"
