#!/usr/bin/env bash
# The Windows installer and zip, made by cpack from the x86-64 build and tried under Wine: the
# program's version resource, manifest and icon read back; the installer run silently puts the
# program, its library and pages in one folder under Program Files, a Start-menu shortcut and an
# entry in the system's list of programs; the shortcut starts the installed program in the user's
# Pictures folder, where "*" writes a test.gif that decodes (a library planted there never
# loaded) and nothing lands in Program Files; the silent uninstaller leaves nothing of it behind;
# the zip unpacks to a folder whose program runs the same way.
#   installer_e2e.sh BUILD_FOLDER    (build-win64)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../xvfb.sh"
. "$here/wine_whirlix.sh"
BUILD=$(cd "${1:?usage: installer_e2e.sh path/to/build-win64}" && pwd)
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix to install into}"

need_tools cpack wrestool icotool Xvfb xdotool import gif2rgb /usr/bin/python3

# 1. The packages.
rm -f "$BUILD"/whirlix-*-win64.exe "$BUILD"/whirlix-*-win64.zip
(cd "$BUILD" && cpack -G "NSIS;ZIP") >"$WORK/cpack.log" 2>&1 || { cat "$WORK/cpack.log" >&2; fail "cpack failed"; }
INSTALLER=$(ls "$BUILD"/whirlix-*-win64.exe)
ZIP=$(ls "$BUILD"/whirlix-*-win64.zip)
echo "$(basename "$INSTALLER"): $(stat -c %s "$INSTALLER") bytes; $(basename "$ZIP"): $(stat -c %s "$ZIP") bytes"
VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")

# 2. The version resource and the icon of the program's file.
wrestool -x --raw --type=version "$BUILD/bin/whirlix.exe" >"$WORK/version.res" || fail "whirlix.exe has no version resource"
/usr/bin/python3 - "$WORK/version.res" "$VERSION" <<'PY' || fail "the version resource is not what it should be"
import sys
text = open(sys.argv[1], "rb").read().decode("utf-16-le", "replace")
want = {"ProductName": "Whirlix", "ProductVersion": sys.argv[2], "FileVersion": sys.argv[2],
        "FileDescription": "Whirlix - a pair of holons making a cube", "OriginalFilename": "whirlix.exe"}
for name, value in want.items():
    at = text.find(name)
    if at < 0:
        sys.exit(f"no {name}")
    found = text[at + len(name):].lstrip("\0").split("\0", 1)[0]
    if found != value:
        sys.exit(f"{name} is {found!r}, not {value!r}")
    print(f"{name}: {found}")
PY
"$here/read_manifest.sh" "$BUILD/bin/whirlix.exe" || fail "whirlix.exe does not carry its manifest"
wrestool -x --type=group_icon "$BUILD/bin/whirlix.exe" >"$WORK/icon.ico" || fail "whirlix.exe has no icon"
SIZES=$(icotool -l "$WORK/icon.ico" | sed -n 's/.*--width=\([0-9]*\).*/\1/p' | sort -n | tr '\n' ' ')
echo "icon sizes: $SIZES"
[ "$SIZES" = "16 32 48 256 " ] || fail "the icon has the sizes $SIZES, not 16 32 48 256"

use_display
CWD="$WORK/pictures"
mkdir -p "$CWD"
cp "$BUILD/bin/planted/planted.dll" "$CWD/hrefgf32.dll"

# runs_and_snapshots EXE: the program draws its figure, and "*" writes a test.gif that decodes.
runs_and_snapshots() {
  start_wine_whirlix "$1" "$CWD"
  wait_for_figure
  snapshot_decodes "$CWD"
  [ ! -e "$CWD/planted-library-ran" ] || fail "the library planted in the current folder was loaded"
  stop_wine_whirlix
}

# 3. The installer, silently.
ROOT="$WINEPREFIX/drive_c/Program Files/Whirlix"
rm -rf "$ROOT"
timeout 300 "$WINE_RUN" "$INSTALLER" /S >>"$WORK/program.log" 2>&1 || fail "the installer failed"
for file in whirlix.exe hrefgf32.dll docs/whirlix.html docs/unisphor.html Uninstall.exe; do
  [ -f "$ROOT/$file" ] || fail "the installer put no $file into Program Files/Whirlix"
done
cmp -s "$ROOT/docs/whirlix.html" "$BUILD/bin/docs/whirlix.html" || fail "the installed page differs"
SHORTCUT=$(find "$WINEPREFIX/drive_c" -path '*Start Menu*' -name 'Whirlix.lnk' | head -1)
[ -n "$SHORTCUT" ] || fail "no Start-menu shortcut"
echo "shortcut: ${SHORTCUT#"$WINEPREFIX/"}"
KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Whirlix'
"$WINE_RUN" reg query "$KEY" >"$WORK/reg.txt" 2>&1 </dev/null || fail "no entry in the list of programs: $(cat "$WORK/reg.txt")"
grep -q 'DisplayName.*Whirlix' "$WORK/reg.txt" || fail "the entry in the list of programs has no name: $(cat "$WORK/reg.txt")"
grep -q 'UninstallString.*Uninstall.exe' "$WORK/reg.txt" || fail "the entry has no uninstaller: $(cat "$WORK/reg.txt")"

# 4. The shortcut starts the installed program in the user's Pictures folder, named so that the
# system finds each user's own; "*" writes test.gif there, and nothing lands in Program Files.
LINK=$(/usr/bin/python3 "$here/shortcut.py" "$SHORTCUT") || fail "the shortcut cannot be read"
TARGET=${LINK%%$'\t'*}
FOLDER=${LINK#*$'\t'}
echo "shortcut: starts $TARGET in $FOLDER"
[ "$TARGET" = 'C:\Program Files\Whirlix\whirlix.exe' ] || fail "the shortcut starts $TARGET"
[ "$FOLDER" = '%USERPROFILE%\Pictures' ] || fail "the shortcut starts the program in $FOLDER, not the user's Pictures"
PROFILE=$("$WINE_RUN" cmd /c echo %USERPROFILE% </dev/null 2>>"$WORK/program.log" | tr -d '\r')
PICTURES=$("$WINE_RUN" winepath -u "$PROFILE\\Pictures" </dev/null 2>>"$WORK/program.log")
PICTURES=${PICTURES%/}
# Wine links the profile's folders to the Linux home folder: the test's prefix gets a folder of its
# own there, so that nothing lands in the home folder of whoever runs the tests.
if [ -L "$PICTURES" ]; then rm "$PICTURES"; fi
mkdir -p "$PICTURES"
rm -f "$PICTURES/test.gif"
cp "$BUILD/bin/planted/planted.dll" "$PICTURES/hrefgf32.dll"
"$WINE_RUN" start "$("$WINE_RUN" winepath -w "$SHORTCUT" </dev/null 2>/dev/null)" </dev/null >>"$WORK/program.log" 2>&1 ||
  fail "the shortcut could not be started"
PROGRAM_PID=""
wait_for_wine_window "the installed program"
wait_for_figure
snapshot_decodes "$PICTURES"
[ ! -e "$PICTURES/planted-library-ran" ] || fail "the library planted in the Pictures folder was loaded"
[ ! -e "$ROOT/test.gif" ] || fail "test.gif landed in Program Files"
stop_wine_whirlix
rm -f "$PICTURES/test.gif" "$PICTURES/hrefgf32.dll"
echo "installed: the shortcut starts the program in the Pictures folder, where it writes its snapshot"

# 5. The uninstaller, silently. It copies itself away and runs from there, so wait for it: it takes
# away the folder first and the Start-menu shortcut and its folder last.
start_menu_entries() { find "$WINEPREFIX/drive_c" -path '*Start Menu*' -name 'Whirlix*' | head -1; }
"$WINE_RUN" "$ROOT/Uninstall.exe" /S >>"$WORK/program.log" 2>&1 </dev/null || fail "the uninstaller failed"
for _ in $(seq 300); do
  [ -e "$ROOT" ] || [ -n "$(start_menu_entries)" ] || break
  sleep 0.2
done
[ ! -e "$ROOT" ] || fail "the uninstaller left $(find "$ROOT" | head -5 | tr '\n' ' ')"
[ -z "$(start_menu_entries)" ] || fail "the shortcut is still there: $(start_menu_entries)"
if "$WINE_RUN" reg query "$KEY" >"$WORK/reg.txt" 2>&1 </dev/null; then fail "the entry in the list of programs is still there"; fi
echo "uninstalled: nothing left"

# 6. The zip: one folder whose program runs the same way.
/usr/bin/python3 -m zipfile -e "$ZIP" "$WORK/unzipped"
FOLDER=$(find "$WORK/unzipped" -mindepth 1 -maxdepth 1 -type d)
[ "$(find "$WORK/unzipped" -mindepth 1 -maxdepth 1 | wc -l)" = 1 ] || fail "the zip does not hold one folder"
for file in whirlix.exe hrefgf32.dll docs/whirlix.html docs/unisphor.html; do
  [ -f "$FOLDER/$file" ] || fail "the zip has no $file"
done
runs_and_snapshots "$FOLDER/whirlix.exe"
echo "PASS: the installer and the zip under Wine"
