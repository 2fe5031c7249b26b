#!/usr/bin/env python3
"""Checks that the AVX code of a variant's object file stays in functions of its own.

Usage: check_confined.py OBJDUMP OBJECT VARIANT

The object holds the block walk compiled for VARIANT (avx2, avx512). A function built for it
there must be private to the file or belong to the variant's namespace (quilix::VARIANT::); any
other function could be shared with the rest of the program by the linker and run on a
processor without the variant's instructions.
"""
import re
import subprocess
import sys


def functions_with_avx(objdump, path):
    listing = subprocess.run([objdump, "-d", "-C", "--no-show-raw-insn", path],
                             capture_output=True, text=True, check=True).stdout
    found, current = set(), None
    for line in listing.splitlines():
        header = re.match(r"^[0-9a-f]+ <(.*)>:$", line)
        if header:
            current = header.group(1)
        elif current and re.search(r"\t(v[a-z0-9]+)\s", line + " "):
            found.add(current)
    return found


def main():
    objdump, path, variant = sys.argv[1], sys.argv[2], sys.argv[3]
    allowed = f"quilix::{variant}::"
    found = functions_with_avx(objdump, path)
    if not found:
        print(f"no AVX code at all in {path}")
        return 1
    shared = sorted(f for f in found
                    if "(anonymous namespace)" not in f and not f.startswith(allowed))
    for name in shared:
        print(f"AVX code in a function that may be shared: {name}")
    print(f"{len(found)} functions with AVX code, {len(shared)} of them shared")
    return 1 if shared else 0


if __name__ == "__main__":
    sys.exit(main())
