#!/usr/bin/env bash
# CI: the whole test suite built by g++ without optimisation, once plain and once with
# AddressSanitizer and UndefinedBehaviorSanitizer, where no inlining hides a fault of the
# per-processor code.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/lib.sh

for variant in plain:OFF sanitize:ON; do
  name=${variant%%:*}
  folder=build-gcc-debug-$name
  cmake -B "$folder" -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Debug \
    -DQUILIX_SANITIZE="${variant#*:}" -DQUILIX_BUILD_BENCH=OFF
  cmake --build "$folder" -j "$(nproc)"
  passWithoutSkips "11-gcc-unoptimised ($name)" ctest --test-dir "$folder" -j "$(nproc)" \
    --output-on-failure
done
