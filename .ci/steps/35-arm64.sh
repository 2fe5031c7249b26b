#!/usr/bin/env bash
# CI: the program for 64-bit ARM (the "arm64" presets), whose block code is the NEON
# variant, run under qemu: the end-to-end cases, the stream failures and the byte-for-byte
# cross check against a native program; fails when a test fails or was skipped.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/lib.sh

crossTests 35-arm64 arm64
