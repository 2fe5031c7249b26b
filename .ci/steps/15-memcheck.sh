#!/usr/bin/env bash
# CI: the g++ Debug program (unoptimised, built by 12-build-matrix.sh) under valgrind's
# memcheck, on the sample text from a file and through a pipe, and on the path of a failed
# write; any memory error or leak fails the step.
set -euo pipefail
cd "$(dirname "$0")/../.."

program=${QUILIX_PROGRAM:-./build-ci-gcc-debug/quilix}
if [ ! -x "$program" ]; then
  echo "15-memcheck: no program $program; 12-build-matrix.sh builds it" >&2
  exit 1
fi
out=$(mktemp)
trap 'rm -f "$out"' EXIT

memcheck() {
  valgrind --quiet --error-exitcode=1 --leak-check=full "$program" "$@"
}

memcheck -t "Notes from the cafe" < examples/sample.txt > "$out"
if ! grep -q '</HTML>' "$out"; then
  echo "15-memcheck: the document of the sample is not complete" >&2
  exit 1
fi

# Through a pipe, where the program asks before each read whether it would wait.
cat examples/sample.txt | memcheck -t "Notes from the cafe" > "$out"
if ! grep -q '</HTML>' "$out"; then
  echo "15-memcheck: the document of the sample through a pipe is not complete" >&2
  exit 1
fi

# A write failure must end the run with status 2, and without memory errors (status 1).
status=0
memcheck Notes < examples/sample.txt > /dev/full 2>/dev/null || status=$?
if [ "$status" -ne 2 ]; then
  echo "15-memcheck: a failed write gave status $status, expected 2" >&2
  exit 1
fi
