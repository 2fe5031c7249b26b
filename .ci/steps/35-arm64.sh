#!/usr/bin/env bash
# CI: the program for 64-bit ARM (the "arm64" presets), whose block code is the NEON
# variant, run under qemu: the end-to-end cases, the stream failures and the byte-for-byte
# cross check against a native program; fails when a test fails or was skipped.
set -euo pipefail
cd "$(dirname "$0")/../.."

log=$(mktemp)
trap 'rm -f "$log"' EXIT

cmake -B build-arm64-native -DCMAKE_BUILD_TYPE=Release -DQUILIX_BUILD_TESTS=OFF \
  -DQUILIX_BUILD_BENCH=OFF
cmake --build build-arm64-native -j 4 --target quilix

cmake --preset arm64 -DQUILIX_NATIVE_PROGRAM="$PWD/build-arm64-native/quilix"
cmake --build --preset arm64 -j 4
if ! ctest --preset arm64 2>&1 | tee "$log"; then
  echo "35-arm64: tests failed for the ARM program" >&2
  exit 1
fi
if grep -q -E '\(Skipped\)|[1-9][0-9]* skipped' "$log"; then
  echo "35-arm64: some tests were skipped for the ARM program" >&2
  exit 1
fi
