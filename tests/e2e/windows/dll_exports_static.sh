#!/usr/bin/env bash
# The GIF library's Windows builds checked by reading them, as no 32-bit code runs on these
# machines: each DLL's machine type, its export table (the plain names the program looks up, and
# no others), and for i686 that each entry point removes its own arguments on return (__stdcall).
#   tests/e2e/windows/dll_exports_static.sh I686_DLL X86_64_DLL
#
# The bytes an i686 entry point removes: every argument takes one 32-bit stack slot, the 16-bit
# ones (lastFrame, background, bitsPerPixel) included, as the i386 calling conventions widen them:
#   IDDBtoDIB(bitmap, palette, bits)                            3 x 4 = 12 = ret $0xc
#   an_wtgifstreamdib(buffer, size, lastFrame, screenWidth, screenHeight, background,
#                     bitsPerPixel, comments, loopCount, callback, user, coder, options)
#                                                              13 x 4 = 52 = ret $0x34
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 I686_DLL X86_64_DLL" >&2; exit 2; }
i686=$1
x64=$2
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }

# The names in the export table, one a line, sorted.
export_names() {
  local headers
  headers=$("$1" -p "$2" 2>&1 || true)
  awk '/^\[Ordinal\/Name Pointer\] Table/ {on = 1; next} on && /^\t\[/ {print $NF; next} on {on = 0}' <<<"$headers" | sort
}

check_exports() {  # OBJDUMP DLL
  local names
  names=$(export_names "$1" "$2" | tr '\n' ' ')
  if [ "$names" = "IDDBtoDIB an_wtgifstreamdib " ]; then
    ok "$2 exports exactly IDDBtoDIB and an_wtgifstreamdib, undecorated"
  else
    fail "$2 exports [$names], not exactly IDDBtoDIB and an_wtgifstreamdib"
  fi
}

check_machine() {  # OBJDUMP DLL FORMAT
  local header
  header=$("$1" -f "$2" 2>&1 || true)
  if grep -q "file format $3\$" <<<"$header"; then
    ok "$2 is $3"
  else
    fail "$2 is not $3: $(grep 'file format' <<<"$header" | head -n1)"
  fi
}

# The i686 entry point's code, found from the export table's address, not from a symbol name:
# every return in it must remove the given bytes, and there must be one.
check_returns() {  # NAME BYTES
  local objdump=i686-w64-mingw32-objdump name=$1 bytes=$2 headers code base rva address body returns wrong
  headers=$($objdump -p "$i686" 2>&1 || true)
  code=$($objdump -d "$i686" 2>&1 || true)
  base=$(awk '$1 == "ImageBase" {print $2}' <<<"$headers")
  rva=$(awk -v want="$name" '
    function slot(line) { sub(/^\t\[ */, "", line); sub(/\].*/, "", line); return line + 0 }
    /^Export Address Table -- Ordinal Base/ {table = 1; next}
    table && /^\t\[/ && / Export RVA/ {for (i = 1; i < NF; ++i) if ($(i + 1) == "Export") rvas[slot($0)] = $i; next}
    /^\[Ordinal\/Name Pointer\] Table/ {names = 1; next}
    names && /^\t\[/ && $NF == want {print rvas[slot($0)]; exit}' <<<"$headers")
  if [ -z "$rva" ] || [ -z "$base" ]; then
    fail "no export address for $name in $i686"
    return
  fi
  address=$(printf '%08x' $((0x$base + 0x$rva)))
  body=$(awk -v start="$address" '$0 ~ "^" start " <" {on = 1; print; next} on && /^$/ {exit} on' <<<"$code")
  if [ -z "$body" ]; then
    fail "no code at $address for $name in $i686"
    return
  fi
  returns=$(grep -cE $'\tret' <<<"$body" || true)
  wrong=$(grep -E $'\tret' <<<"$body" | grep -vE "ret +\\\$$bytes\$" || true)
  if [ "$returns" -ge 1 ] && [ -z "$wrong" ]; then
    ok "$name ($(head -n1 <<<"$body" | sed 's/^[0-9a-f]* //; s/:$//')) returns with ret \$$bytes"
  else
    fail "$name does not return with ret \$$bytes only: $(grep -E $'\tret' <<<"$body" | tr -s '\t ' ' ' | tr '\n' ';')"
  fi
}

check_machine i686-w64-mingw32-objdump "$i686" pei-i386
check_exports i686-w64-mingw32-objdump "$i686"
check_returns IDDBtoDIB 0xc
check_returns an_wtgifstreamdib 0x34
check_machine x86_64-w64-mingw32-objdump "$x64" pei-x86-64
check_exports x86_64-w64-mingw32-objdump "$x64"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
