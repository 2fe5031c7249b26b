#!/usr/bin/env bash
# CI: the whole test suite in the clang build with AddressSanitizer and
# UndefinedBehaviorSanitizer (the "sanitize" presets); fails when a test fails or was skipped.
set -euo pipefail
cd "$(dirname "$0")/../.."

log=$(mktemp)
trap 'rm -f "$log"' EXIT

cmake --preset sanitize
cmake --build --preset sanitize -j 4
if ! ctest --preset sanitize 2>&1 | tee "$log"; then
  echo "10-sanitize: tests failed in the sanitizer build" >&2
  exit 1
fi
if grep -q -E '\(Skipped\)|[1-9][0-9]* skipped' "$log"; then
  echo "10-sanitize: some tests were skipped in the sanitizer build" >&2
  exit 1
fi
