#!/usr/bin/env bash
# fuzz/campaign.sh SECONDS [CORPUS]: a fuzzing campaign of SECONDS seconds on the whole
# conversion. It builds the libFuzzer target with clang and the sanitizers (as CI's smoke
# run does, in build-fuzz/ or $QUILIX_FUZZ_BUILD) and runs it; every input is converted with
# each block variant this processor runs, which the target names when it starts.
#
# The corpus is kept in CORPUS (default: build-fuzz/campaign/corpus), seeded from
# fuzz/corpus the first time and grown by every campaign; a finding goes to findings/ beside
# it, and the script then ends with status 1. QUILIX_FUZZ_JOBS=N runs N processes at once
# (libFuzzer's -fork); the default is one.
set -euo pipefail
if [ $# -lt 1 ] || [ $# -gt 2 ] || ! [[ $1 =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: fuzz/campaign.sh SECONDS [CORPUS]" >&2
  exit 2
fi
seconds=$1
source=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILIX_FUZZ_BUILD:-$source/build-fuzz}
corpus=${2:-$build/campaign/corpus}
jobs=${QUILIX_FUZZ_JOBS:-1}

cmake -S "$source" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUILIX_FUZZ=ON -DQUILIX_BUILD_TESTS=OFF -DQUILIX_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j 4 --target quilix_fuzz_convert >/dev/null
fuzzer=$build/fuzz/quilix_fuzz_convert

mkdir -p "$corpus"
corpus=$(cd "$corpus" && pwd)
findings=$(dirname "$corpus")/findings
mkdir -p "$findings"
if [ -z "$(ls -A "$corpus")" ]; then
  cp "$source"/fuzz/corpus/* "$corpus"/
fi
echo "campaign: ${seconds} s, corpus $corpus ($(ls "$corpus" | wc -l) inputs), findings $findings"

parallel=()
[ "$jobs" -gt 1 ] && parallel=(-fork="$jobs" -ignore_crashes=0)
status=0
(cd "$findings" && "$fuzzer" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
   -artifact_prefix="$findings/" "${parallel[@]}" "$corpus") || status=$?

echo "campaign: corpus $corpus now holds $(ls "$corpus" | wc -l) inputs"
if [ "$status" -ne 0 ]; then
  echo "campaign: the fuzzer found a failing input (status $status); to repeat one:" >&2
  for finding in "$findings"/*; do
    [ -f "$finding" ] && echo "  $fuzzer $finding" >&2
  done
  exit 1
fi
