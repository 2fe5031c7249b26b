#!/usr/bin/env bash
# CI: the Windows console program (the "windows" presets: mingw-w64, static runtime), its
# end-to-end, stream-failure and byte-for-byte cross checks under wine, against a native
# program built from the same sources; fails when a test fails or was skipped.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/lib.sh

crossTests 30-windows windows
