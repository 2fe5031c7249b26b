#!/usr/bin/env bash
# CI: the whole test suite in the clang build with AddressSanitizer and
# UndefinedBehaviorSanitizer (the "sanitize" presets); fails when a test fails or was skipped.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/lib.sh

cmake --preset sanitize
cmake --build --preset sanitize -j 4
passWithoutSkips 10-sanitize ctest --preset sanitize
