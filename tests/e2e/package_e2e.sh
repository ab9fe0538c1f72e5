#!/usr/bin/env bash
# The Debian package, made from the build by cpack into a temporary folder: named whirlix, its
# files under /usr in the installed layout, and its Depends naming the package of every system
# library the program and its GIF library need.
set -euo pipefail

BUILD=$(cd "${1:?usage: package_e2e.sh path/to/build}" && pwd)
WORK=$(mktemp -d)
trap '[ -n "${KEEP_WORK:-}" ] && echo "kept $WORK" || rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

for tool in cpack dpkg-deb dpkg-shlibdeps dpkg-query file ldd; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh installs it)"
done
unset LD_LIBRARY_PATH

cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK/out" >"$WORK/cpack.log" 2>&1 || fail "cpack: $(cat "$WORK/cpack.log")"
DEBS=("$WORK"/out/whirlix_*.deb)
[ ${#DEBS[@]} -eq 1 ] && [ -s "${DEBS[0]}" ] || fail "no single whirlix_*.deb: $(ls "$WORK/out")"
DEB=${DEBS[0]}
echo "$(basename "$DEB")"

[ "$(dpkg-deb -f "$DEB" Package)" = whirlix ] || fail "the package is not named whirlix"
DEPENDS=$(dpkg-deb -f "$DEB" Depends)
echo "Depends: $DEPENDS"

# The contents: the installed layout under /usr, nothing else.
dpkg-deb -c "$DEB" | awk '{ print $6, $7, $8 }' | sed 's#^\./#/#; s# *$##' >"$WORK/contents"
for entry in "/usr/bin/whirlix -> ../lib/whirlix/whirlix" /usr/lib/whirlix/whirlix \
             "/usr/bin/whirlix-record -> ../lib/whirlix/whirlix-record" /usr/lib/whirlix/whirlix-record \
             /usr/share/man/man1/whirlix-record.1 \
             /usr/lib/whirlix/hrefgf32.dll /usr/lib/whirlix/libwinapi.so \
             /usr/lib/whirlix/docs/whirlix.html /usr/lib/whirlix/docs/unisphor.html \
             /usr/share/applications/whirlix.desktop /usr/share/icons/hicolor/48x48/apps/whirlix.png \
             /usr/share/icons/hicolor/128x128/apps/whirlix.png /usr/share/icons/hicolor/256x256/apps/whirlix.png; do
  grep -qxF "$entry" "$WORK/contents" || fail "the package lacks $entry"
done
! grep -v '^/usr/' "$WORK/contents" | grep -q . || fail "files outside /usr: $(grep -v '^/usr/' "$WORK/contents")"

# Every system library the binaries name comes from a package that Depends names (what those
# libraries need in turn is their packages' business); libwinapi.so comes from the package itself.
dpkg-deb -x "$DEB" "$WORK/root"
for bin in "$WORK/root/usr/lib/whirlix/whirlix" "$WORK/root/usr/lib/whirlix/whirlix-record" \
           "$WORK/root/usr/lib/whirlix/hrefgf32.dll"; do
  ldd "$bin" >"$WORK/ldd.txt" 2>&1 || fail "ldd $(basename "$bin"): $(cat "$WORK/ldd.txt")"
  ! grep -q "not found" "$WORK/ldd.txt" || fail "$(basename "$bin") misses libraries"
  grep -q "libwinapi.so => $WORK/root/usr/lib/whirlix/libwinapi.so " "$WORK/ldd.txt" ||
    fail "$(basename "$bin") does not find the packaged libwinapi.so"
  for needed in $(objdump -p "$bin" | awk '$1 == "NEEDED" { print $2 }'); do
    [ "$needed" = libwinapi.so ] && continue
    path=$(awk -v n="$needed" '$1 == n { print $3 }' "$WORK/ldd.txt")
    [ -n "$path" ] || fail "$(basename "$bin") needs $needed, which ldd does not place: $(cat "$WORK/ldd.txt")"
    owner=$(dpkg-query -S "$(readlink -f "$path")" 2>/dev/null | head -1 | cut -d: -f1) ||
      owner=$(dpkg-query -S "$path" 2>/dev/null | head -1 | cut -d: -f1) || owner=""
    [ -n "$owner" ] || fail "no package owns $path"
    echo "$DEPENDS" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -qxF "$owner" ||
      fail "$(basename "$bin") needs $needed from $owner, which Depends does not name"
  done
done
echo "PASS: the Debian package"
