#!/usr/bin/env python3
"""Makes a damaged copy of a library for the tests that plant one beside a program.

  break_library.py truncated LIBRARY OUT   the library's first 4096 bytes, as a cut-short copy
  break_library.py garbage LIBRARY OUT     the library's file header and program headers, then
                                           random bytes (always the same ones) to its full length
  break_library.py pipe LIBRARY OUT        a named pipe in the library's place
"""
import os
import random
import sys


def main() -> int:
    kind, library, out = sys.argv[1:4]
    os.makedirs(os.path.dirname(out) or ".", exist_ok=True)
    if os.path.lexists(out):
        os.remove(out)
    with open(library, "rb") as f:
        original = f.read()
    if kind == "truncated":
        data = original[:4096]
    elif kind == "garbage":
        # The program headers end where the file header says: e_phoff + e_phnum * e_phentsize.
        wide = original[4] == 2  # ELF64, else ELF32
        phoff = int.from_bytes(original[32:40] if wide else original[28:32], "little")
        entry, count = (original[54:56], original[56:58]) if wide else (original[42:44], original[44:46])
        end = phoff + int.from_bytes(entry, "little") * int.from_bytes(count, "little")
        data = original[:end] + random.Random(1).randbytes(len(original) - end)
    elif kind == "pipe":
        os.mkfifo(out, 0o644)
        return 0
    else:
        print(f"unknown kind {kind!r}", file=sys.stderr)
        return 2
    with open(out, "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
