#!/usr/bin/env bash
# CI: the whole test suite once for every compiler, optimisation and block code in the table
# below, each in a folder build-ci-NAME of its own, built and tested with every core. The
# program's output must not depend on any of them. 15-memcheck.sh runs build-ci-gcc-debug.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/lib.sh

# NAME, compiler, CMake build type, one more cache setting ("-": none), and the compiler
# flags of that build type in place of CMake's (none: CMake's own).
builds="
gcc-debug          g++      Debug    -
gcc-O2-no-inline   g++      Release  -                  -O2 -fno-inline -DNDEBUG
gcc-Og             g++      Debug    -                  -Og -g
gcc-debug-sanitize g++      Debug    QUILIX_SANITIZE=ON
clang-threads      clang++  Debug    QUILIX_SANITIZE_THREADS=ON
clang-debug        clang++  Debug    -
clang-release      clang++  Release  -
gcc-avx2           g++      Release  QUILIX_AVX512=OFF
gcc-sse2           g++      Release  QUILIX_AVX2=OFF
gcc-portable       g++      Release  QUILIX_PORTABLE=ON
"

export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
jobs=$(nproc)

while read -r name compiler type setting flags; do
  [ -n "$name" ] || continue
  echo "--- $name"
  start=$SECONDS
  folder=build-ci-$name
  options=(-DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE="$type" -DQUILIX_BUILD_BENCH=OFF)
  [ "$setting" = - ] || options+=("-D$setting")
  [ -z "$flags" ] || options+=("-DCMAKE_CXX_FLAGS_${type^^}=$flags")
  cmake -B "$folder" "${options[@]}"
  cmake --build "$folder" -j "$jobs"
  passWithoutSkips "12-build-matrix ($name)" ctest --test-dir "$folder" -j "$jobs" \
    --output-on-failure
  echo "--- $name: built and tested in $((SECONDS - start)) s"
done <<<"$builds"

# The AVX-512 block code runs in every variant test above where the processor has it; that
# it did, once more on its own, or a clear skip where the processor lacks AVX-512 BW.
if grep -qw avx512bw /proc/cpuinfo; then
  echo "--- avx512"
  passWithoutSkips "12-build-matrix (avx512)" ctest --test-dir build-ci-clang-release -j "$jobs" \
    --output-on-failure --no-tests=error -R '/avx512|Avx512'
else
  echo "--- avx512: skipped, this processor has no AVX-512 BW"
fi
