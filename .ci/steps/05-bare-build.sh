#!/usr/bin/env bash
# CI: the build on a machine with CMake and a C++ compiler only. Without GoogleTest, and
# again without Python 3 (and each time without Google Benchmark), the configure step says
# once that the tests are off and why, and the README's first command builds the program and
# converts the sample.
set -euo pipefail
cd "$(dirname "$0")/../.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "05-bare-build: $*" >&2
  exit 1
}

for case in "GTest:GoogleTest not found (Debian: libgtest-dev)" \
  "Python3:Python 3 not found (Debian: python3)"; do
  package=${case%%:*}
  expected="-- Quilix: tests off: ${case#*:}"
  build=$work/without-$package
  # CMake finds neither package, as on a machine without it.
  cmake -B "$build" -DCMAKE_DISABLE_FIND_PACKAGE_$package=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$work/configure.log"
  [ "$(grep -c -F 'Quilix: tests off' "$work/configure.log")" -eq 1 ] &&
    grep -q -x -F -- "$expected" "$work/configure.log" ||
    fail "without $package the configure step did not say '$expected' once"
  cmake --build "$build" -j 4 >/dev/null
  "$build/quilix" -t "Notes from the cafe" <examples/sample.txt >"$work/sample.htm"
  [ "$(tail -n 1 "$work/sample.htm")" = $'</HTML>\r' ] ||
    fail "without $package the program wrote no whole document"
  ctest --test-dir "$build" 2>&1 | grep -q 'No tests were found' ||
    fail "without $package the build still has tests"
  echo "without $package: ${expected#-- }; the program builds and converts the sample"
done
