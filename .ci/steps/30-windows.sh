#!/usr/bin/env bash
# CI: the Windows console program (the "windows" presets: mingw-w64, static runtime), its
# end-to-end, stream-failure and byte-for-byte cross checks under wine, against a native
# program built from the same sources; fails when a test fails or was skipped. Of the fault
# checks one cannot be made under wine, which makes write calls of its own: whether the slow
# reader's writes were cut short (the bytes are checked all the same); it alone may be
# reported skipped, and the Linux program makes it in the other steps.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/lib.sh

crossTests 30-windows windows "a slow reader with short writes"
