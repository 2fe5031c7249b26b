#!/usr/bin/env bash
# Measures Quilix and writes bench/results.md, docs/bench.png and the latest measurement in
# docs/performance.md from the numbers:
#   - whole-program throughput on every corpus beside `cat` and `recode l1..h` (hyperfine,
#     input from a file, output to /dev/null);
#   - `cat FILE | quilix` beside `cat FILE | cat` on the prose corpora (hyperfine, in
#     alternating rounds), and the ratio of their medians;
#   - instructions per input byte (valgrind --tool=callgrind, total Ir / input bytes), for the
#     default build and, on the prose corpora, for the builds that leave out block variants
#     (AVX-512, AVX2, SSE2 on x86-64), each naming the variant it ran under valgrind, and
#     for the AVX-512 block code, which valgrind cannot run, by bench/count_instructions;
#   - peak memory (max RSS) for a small and a huge input streamed through a pipe;
#   - the in-memory benchmark of the body conversion with each block variant this processor
#     can run (quilix_bench, Google Benchmark), which also names the variant the program takes.
#
# Usage: bench/run.sh [--rev REV] [--scratch] [--report-only]
#   --rev REV      measure the code of commit REV (it must hold bench/) instead of the
#                  working tree.
#   --scratch      write the report, the chart and the copy of docs/performance.md to
#                  build-bench/out only.
#   --report-only  measure nothing: write the report again from the last measurements.
# Sizes and run counts can be set in the environment (defaults in brackets):
#   QUILIX_BENCH_SIZE [256M]  QUILIX_BENCH_CALLGRIND_SIZE [16M]  QUILIX_BENCH_RUNS [5]
#   QUILIX_BENCH_SMALL [1M]   QUILIX_BENCH_BIG [4G]
#   QUILIX_BENCH_PIPE_SIZE [64M]  QUILIX_BENCH_PIPE_ROUNDS [20]  QUILIX_BENCH_STEP_SIZE [1M]
# Everything generated goes under build-bench/.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
work=$root/build-bench
size=${QUILIX_BENCH_SIZE:-256M}
callgrind_size=${QUILIX_BENCH_CALLGRIND_SIZE:-16M}
runs=${QUILIX_BENCH_RUNS:-5}
small=${QUILIX_BENCH_SMALL:-1M}
big=${QUILIX_BENCH_BIG:-4G}
pipe_size=${QUILIX_BENCH_PIPE_SIZE:-64M}
pipe_rounds=${QUILIX_BENCH_PIPE_ROUNDS:-20}
step_size=${QUILIX_BENCH_STEP_SIZE:-1M}
# The corpora sent through a pipe beside cat.
pipe_kinds=(ascii latin1)
# The corpora whose instructions are counted once more with each build of fewer variants.
build_kinds=(ascii latin1 short)
# Those builds: a name and its CMake settings. valgrind runs no AVX-512 code, so that the
# default build runs AVX2 under it, as the first of these does.
builds=()
if [ "$(uname -m)" = x86_64 ]; then
  builds=("avx2:-DQUILIX_AVX512=OFF" "sse2:-DQUILIX_AVX512=OFF -DQUILIX_AVX2=OFF"
          "portable:-DQUILIX_PORTABLE=ON")
fi
# The corpus streamed through the program for the peak-memory lines.
memory_corpus=latin1

rev=
scratch=
report_only=
while [ $# -gt 0 ]; do
  case $1 in
    --rev) rev=${2:?--rev needs a commit}; shift 2 ;;
    --scratch) scratch=1; shift ;;
    --report-only) report_only=1; shift ;;
    *) echo "usage: bench/run.sh [--rev REV] [--scratch] [--report-only]" >&2; exit 1 ;;
  esac
done

say() { printf '\n=== %s\n' "$*" >&2; }

# --- Tools, from Debian's packages when missing.
needed=()
command -v valgrind >/dev/null || needed+=(valgrind)
command -v hyperfine >/dev/null || needed+=(hyperfine)
command -v recode >/dev/null || needed+=(recode)
command -v gnuplot >/dev/null || needed+=(gnuplot-nox)
[ -x /usr/bin/time ] || needed+=(time)
dpkg -s libbenchmark-dev >/dev/null 2>&1 || needed+=(libbenchmark-dev)
command -v cmake >/dev/null || needed+=(cmake)
command -v c++ >/dev/null || needed+=(g++)
command -v python3 >/dev/null || needed+=(python3)
if [ ${#needed[@]} -gt 0 ]; then
  say "installing ${needed[*]}"
  sudo=
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${needed[@]}"
fi

out=$work/out
corpora=$work/corpora

# Everything but the report.
measure() {
  # --- The code to measure, and what to call it.
  mkdir -p "$work"
  if [ -n "$rev" ]; then
    commit=$(git -C "$root" rev-parse --verify "$rev^{commit}")
    source=$work/tree
    rm -rf "$source"
    mkdir -p "$source"
    git -C "$root" archive "$commit" | tar -x -C "$source"
    code="commit ${commit:0:12}"
  else
    commit=$(git -C "$root" rev-parse HEAD)
    source=$root
    code="commit ${commit:0:12}"
    if [ -n "$(git -C "$root" status --porcelain -- src CMakeLists.txt cmake)" ]; then
      code="$code with uncommitted changes in the program's sources"
    fi
  fi

  # --- Release build of the program, the generator and the benchmark.
  say "building $code in $work/cmake"
  cache=$work/cmake/CMakeCache.txt
  if [ -f "$cache" ] && ! grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$source" "$cache"; then
    rm -rf "$work/cmake"
  fi
  cmake -S "$source" -B "$work/cmake" -DCMAKE_BUILD_TYPE=Release -DQUILIX_BUILD_TESTS=OFF \
    -DQUILIX_BUILD_BENCH=ON >/dev/null
  cmake --build "$work/cmake" -j "$(nproc)" --target quilix make_corpus quilix_bench
  quilix=$work/cmake/quilix
  make_corpus=$work/cmake/bench/make_corpus
  quilix_bench=$work/cmake/bench/quilix_bench
  compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER_\(ID\|VERSION\) "\(.*\)")$/\2/p' \
    "$work"/cmake/CMakeFiles/*/CMakeCXXCompiler.cmake | paste -sd ' ')
  flags=$(sed -n 's/^CMAKE_CXX_FLAGS_RELEASE:[A-Z]*=//p' "$cache")

  rm -rf "$out"
  mkdir -p "$out" "$corpora"
  load=$(cut -d ' ' -f 1-3 /proc/loadavg)
  date=$(date -u +%Y-%m-%d)

  # --- The corpora.
  kinds=()
  labels=()
  while IFS=$'\t' read -r kind label; do
    kinds+=("$kind")
    labels+=("$label")
  done < <("$make_corpus" --list)
  say "making the corpora ($size and $callgrind_size each) in $corpora"
  for kind in "${kinds[@]}"; do
    "$make_corpus" "$kind" "$size" >"$corpora/$kind.txt"
    "$make_corpus" "$kind" "$callgrind_size" >"$corpora/$kind.small.txt"
  done

  # --- Whole-program throughput beside cat and recode.
  for kind in "${kinds[@]}"; do
    say "timing $kind"
    file=$corpora/$kind.txt
    hyperfine --style basic --warmup 1 --runs "$runs" --export-json "$out/time.$kind.json" \
      -n quilix "'$quilix' < '$file' > /dev/null" \
      -n cat "cat '$file' > /dev/null" \
      -n recode "recode l1..h < '$file' > /dev/null"
  done

  # --- Through a pipe: `cat FILE | quilix` beside `cat FILE | cat`. hyperfine makes all the
  # runs of one command before those of the next, where a slow spell of the machine would
  # weigh on one command only. Instead each round is one hyperfine call with a single run of
  # each command, quilix first in odd rounds and cat first in even ones, and the report takes
  # the median of each command over the rounds. A first round, not kept, warms the caches.
  for kind in "${pipe_kinds[@]}"; do
    say "timing $kind through a pipe, $pipe_rounds rounds"
    file=$corpora/$kind.pipe.txt
    "$make_corpus" "$kind" "$pipe_size" >"$file"
    through_quilix=(-n quilix "cat '$file' | '$quilix' > /dev/null")
    through_cat=(-n cat "cat '$file' | cat > /dev/null")
    hyperfine --style none --runs 1 "${through_quilix[@]}" "${through_cat[@]}"
    for ((round = 1; round <= pipe_rounds; round++)); do
      if ((round % 2)); then
        order=("${through_quilix[@]}" "${through_cat[@]}")
      else
        order=("${through_cat[@]}" "${through_quilix[@]}")
      fi
      hyperfine --style none --runs 1 --export-json "$out/pipe.$kind.$round.json" "${order[@]}"
    done
    rm "$file"
  done

  # --- Instructions per input byte, and those of a run on empty input for comparison.
  valgrind --tool=callgrind --callgrind-out-file="$out/callgrind.empty.out" \
    "$quilix" </dev/null >/dev/null 2>"$out/callgrind.empty.log"
  for kind in "${kinds[@]}"; do
    say "counting instructions on $kind"
    valgrind --tool=callgrind --callgrind-out-file="$out/callgrind.$kind.out" \
      "$quilix" <"$corpora/$kind.small.txt" >/dev/null 2>"$out/callgrind.$kind.log"
  done

  # The block variant that a quilix_bench command takes first: the first that it lists.
  first_variant() {
    "$@" --benchmark_list_tests --benchmark_filter='^body/ascii/' 2>/dev/null |
      head -n 1 | sed 's#.*/##'
  }
  # The block variant that ran under valgrind.
  variant_under() { first_variant valgrind -q "$1"; }
  callgrind_variant=$(variant_under "$quilix_bench")

  # --- Where the program takes other block code than under valgrind (AVX-512, which valgrind
  # cannot run), that code's instructions on the prose corpora, counted one step at a time.
  # A step takes microseconds, so only the first QUILIX_BENCH_STEP_SIZE of each corpus is
  # counted, the corpora side by side, with a run on empty input to take the start-up off.
  step_variant=
  native_variant=$(first_variant "$quilix_bench")
  if [ "$native_variant" != "$callgrind_variant" ]; then
    if [ -f "$source/bench/count_instructions.cpp" ]; then
      cmake --build "$work/cmake" -j "$(nproc)" --target count_instructions
      step_variant=$native_variant
      count_instructions=$work/cmake/bench/count_instructions
      say "counting the $step_variant block code one step at a time on $step_size of each corpus"
      pids=()
      "$count_instructions" "$out/steps.empty" "$quilix" </dev/null >/dev/null &
      pids+=($!)
      for kind in "${build_kinds[@]}"; do
        head -c "$step_size" "$corpora/$kind.small.txt" >"$corpora/$kind.step.txt"
        "$count_instructions" "$out/steps.$kind" "$quilix" <"$corpora/$kind.step.txt" >/dev/null &
        pids+=($!)
      done
      for pid in "${pids[@]}"; do wait "$pid"; done
    else
      say "this code has no count_instructions: the $native_variant block code is not counted"
    fi
  fi

  # --- The builds with fewer variants, on the prose corpora.
  build_variants=()
  for build in "${builds[@]}"; do
    name=${build%%:*}
    read -r -a settings <<<"${build#*:}"
    say "counting instructions with the $name build (${settings[*]})"
    cmake -S "$source" -B "$work/cmake-$name" -DCMAKE_BUILD_TYPE=Release -DQUILIX_BUILD_TESTS=OFF \
      -DQUILIX_BUILD_BENCH=ON "${settings[@]}" >/dev/null
    cmake --build "$work/cmake-$name" -j "$(nproc)" --target quilix quilix_bench
    build_variants+=("$(variant_under "$work/cmake-$name/bench/quilix_bench")")
    for kind in "${build_kinds[@]}"; do
      valgrind --tool=callgrind --callgrind-out-file="$out/callgrind.$name.$kind.out" \
        "$work/cmake-$name/quilix" <"$corpora/$kind.small.txt" >/dev/null \
        2>"$out/callgrind.$name.$kind.log"
    done
  done

  # --- Peak memory: the same corpus, small and huge, streamed from the generator.
  for amount in "$small" "$big"; do
    say "peak memory with $amount of $memory_corpus through a pipe"
    "$make_corpus" "$memory_corpus" "$amount" |
      /usr/bin/time -f '%M' -o "$out/rss.$amount" "$quilix" >/dev/null
  done

  # The corpora are made again on every run; they take much room.
  rm -rf "$corpora"

  # --- The in-memory benchmark.
  say "quilix_bench"
  "$quilix_bench" --benchmark_out="$out/quilix_bench.json" --benchmark_out_format=json

  # The block variant the program takes on this processor, from its own table as
  # quilix_bench states it in the context of its output (empty for a commit whose
  # quilix_bench does not state it).
  read_variant='import json, sys; print(json.load(sys.stdin)["context"].get("block_variant", ""))'
  block_variant=$(python3 -c "$read_variant" <"$out/quilix_bench.json")
  say "the program runs the ${block_variant:-(not stated)} block code"

  # What the report needs to know, kept for --report-only.
  model=$(lscpu | sed -n 's/^Model name: *//p')
  printf '%s\0' --out "$out" --kinds "${kinds[@]}" --labels "${labels[@]}" \
    --code "$code" --date "$date" --compiler "$compiler, Release ($flags)" --cpu "$model" \
    --block-variant "$block_variant" --callgrind-variant "$callgrind_variant" \
    --step-variant "$step_variant" --step-size "$step_size" \
    --builds "${builds[@]}" --build-variants "${build_variants[@]}" \
    --build-kinds "${build_kinds[@]}" --load "$load" --runs "$runs" --size "$size" \
    --callgrind-size "$callgrind_size" --memory-corpus "$memory_corpus" --small "$small" \
    --big "$big" --pipe-kinds "${pipe_kinds[@]}" --pipe-size "$pipe_size" \
    --pipe-rounds "$pipe_rounds" >"$out/report.args"
}

if [ -z "$report_only" ]; then
  measure
fi

# --- The report, the chart and the section of docs/performance.md.
mapfile -d '' report_args <"$out/report.args"
results=$root/bench/results.md
chart=$root/docs/bench.png
readme=$root/docs/performance.md
if [ -n "$scratch" ]; then
  results=$out/results.md
  chart=$out/bench.png
  cp "$readme" "$out/performance.md"
  readme=$out/performance.md
fi
say "writing $results, $chart and $readme"
python3 "$root/bench/report.py" "${report_args[@]}" --results "$results" \
  --chart-data "$out/chart.dat" --chart-title "$out/chart.title" --readme "$readme"
mkdir -p "$(dirname "$chart")"
gnuplot -e "data='$out/chart.dat'; title='$out/chart.title'; output='$chart'" \
  "$root/bench/plot.gp"
cat "$results"
