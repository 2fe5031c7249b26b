# Helpers for .ci/run and its steps, which source this file.

# passWithoutSkips NAME COMMAND...: runs a test command, and ends the script when a test
# failed or was skipped (every tool that a test needs is installed in CI).
passWithoutSkips() {
  local name=$1 log status errexit=$-
  shift
  log=$(mktemp)
  set +e
  "$@" 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  [[ $errexit == *e* ]] && set -e
  if [ "$status" -ne 0 ]; then
    rm -f "$log"
    echo "$name: the tests failed" >&2
    exit 1
  fi
  if grep -q -E '\(Skipped\)|[1-9][0-9]* skipped' "$log"; then
    rm -f "$log"
    echo "$name: some tests were skipped; every tool they need must be installed" >&2
    exit 1
  fi
  rm -f "$log"
}

# crossTests NAME PRESET [CHECK]: builds a native program and the cross-compiled one of
# PRESET, and runs PRESET's tests, which compare the two byte for byte. CHECK names the one
# check of the fault test that cannot be made on that platform (see run_faults.py): the
# fault test may then report that check skipped, and nothing else.
crossTests() {
  local name=$1 preset=$2 check=${3:-} native=build-$2-native log
  cmake -B "$native" -DCMAKE_BUILD_TYPE=Release -DQUILIX_BUILD_TESTS=OFF -DQUILIX_BUILD_BENCH=OFF
  cmake --build "$native" -j 4 --target quilix
  cmake --preset "$preset" -DQUILIX_NATIVE_PROGRAM="$PWD/$native/quilix"
  cmake --build --preset "$preset" -j 4
  if [ -z "$check" ]; then
    passWithoutSkips "$name" ctest --preset "$preset"
    return
  fi
  passWithoutSkips "$name" ctest --preset "$preset" -E '^faults$'
  log=$(mktemp)
  ctest --preset "$preset" -R '^faults$' -V >"$log" 2>&1 || true
  cat "$log"
  if ! grep -q -E '^[0-9]+: [0-9]+ passed, 0 failed$' "$log" ||
    [ "$(grep -c -E '^[0-9]+: SKIPPED ' "$log")" -ne 1 ] ||
    ! grep -q -E "^[0-9]+: SKIPPED $check: " "$log"; then
    rm -f "$log"
    echo "$name: the fault checks failed, or skipped more than '$check'" >&2
    exit 1
  fi
  rm -f "$log"
}
