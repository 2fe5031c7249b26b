#!/usr/bin/env bash
# CI: a short smoke run of the fuzz target, not a fuzzing campaign. It builds the libFuzzer
# target with clang and the sanitizers and runs it for about a minute on a copy of the seed
# corpus, which it then throws away: the target builds, the seeds pass, and the first
# mutations break no rule. Any finding (a broken rule, a sanitizer report, a crash) fails
# the step. A real campaign, with a corpus kept from one run to the next, is
# fuzz/campaign.sh SECONDS.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${QUILIX_FUZZ_BUILD:-build-fuzz}
seconds=${QUILIX_FUZZ_SECONDS:-60}

cmake -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUILIX_FUZZ=ON -DQUILIX_BUILD_TESTS=OFF -DQUILIX_BUILD_BENCH=OFF
cmake --build "$build" -j 4 --target quilix_fuzz_convert
fuzzer=$PWD/$build/fuzz/quilix_fuzz_convert

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r fuzz/corpus "$work/corpus"
mkdir "$work/findings"
echo "20-fuzz: a smoke run of ${seconds} s on a copy of the seeds, not a campaign" \
  "(fuzz/campaign.sh SECONDS runs one)"

if ! (cd "$work" && "$fuzzer" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
        -artifact_prefix="$work/findings/" corpus); then
  echo "20-fuzz: the fuzzer found a failing input:" >&2
  for finding in "$work"/findings/*; do
    [ -e "$finding" ] || continue
    echo "$(basename "$finding"):" >&2
    od -A d -c "$finding" | head -40 >&2
  done
  exit 1
fi
