#!/usr/bin/env bash
# CI: the Windows console program (the "windows" presets: mingw-w64, static runtime), its
# end-to-end, stream-failure and byte-for-byte cross checks under wine, against a native
# program built from the same sources; fails when a test fails or was skipped.
set -euo pipefail
cd "$(dirname "$0")/../.."

log=$(mktemp)
trap 'rm -f "$log"' EXIT

# The native program that the Windows one must match, byte for byte.
cmake -B build-windows-native -DCMAKE_BUILD_TYPE=Release -DQUILIX_BUILD_TESTS=OFF \
  -DQUILIX_BUILD_BENCH=OFF
cmake --build build-windows-native -j 4 --target quilix

cmake --preset windows -DQUILIX_NATIVE_PROGRAM="$PWD/build-windows-native/quilix"
cmake --build --preset windows -j 4
if ! ctest --preset windows 2>&1 | tee "$log"; then
  echo "30-windows: tests failed for the Windows program" >&2
  exit 1
fi
if grep -q -E '\(Skipped\)|[1-9][0-9]* skipped' "$log"; then
  echo "30-windows: some tests were skipped for the Windows program" >&2
  exit 1
fi
