#!/usr/bin/env python3
"""Turns the raw measurements of bench/run.sh into bench/results.md, the chart's data and the
latest measurement in docs/performance.md, the text between BEGIN and END."""

import argparse
import json
import os
import platform
import re
import statistics
import sys
import textwrap

BEGIN = "<!-- performance:begin (bench/run.sh writes this section) -->"
END = "<!-- performance:end -->"
CHART = ("![Throughput per corpus: quilix, cat and recode l1..h, MB/s on a log scale]"
         "(bench.png)")  # beside docs/performance.md


def rate(value):
    """MB/s, with fewer digits for big numbers."""
    return f"{value:,.0f}" if value >= 100 else f"{value:.1f}"


def wrap(line):
    """Markdown prose in lines of at most 92 columns, like the rest of the README."""
    if line.startswith("|"):
        return line
    indent = "  " if line.startswith("- ") else ""
    return textwrap.fill(line, 92, subsequent_indent=indent, break_long_words=False,
                         break_on_hyphens=False)


def mebibytes(kib):
    return f"{kib / 1024:.2f} MiB ({kib:,} KiB)"


def corpus_bytes(size):
    units = {"K": 1 << 10, "M": 1 << 20, "G": 1 << 30}
    return int(size[:-1]) * units[size[-1]] if size[-1] in units else int(size)


def describe_size(size):
    names = {"K": "KiB", "M": "MiB", "G": "GiB"}
    return f"{size[:-1]} {names[size[-1]]}" if size[-1] in names else f"{size} bytes"


def throughput(out, kind, size):
    """Median MB/s of each command timed on one corpus."""
    with open(os.path.join(out, f"time.{kind}.json")) as f:
        results = json.load(f)["results"]
    return {r["command"]: size / r["median"] / 1e6 for r in results}


def instructions(out, kind):
    """Total instructions of one callgrind run."""
    with open(os.path.join(out, f"callgrind.{kind}.out")) as f:
        for line in f:
            match = re.match(r"(?:summary|totals): (\d+)", line)
            if match:
                return int(match.group(1))
    raise ValueError(f"no total in callgrind.{kind}.out")


def steps(out, kind):
    """Total instructions of one run of count_instructions."""
    with open(os.path.join(out, f"steps.{kind}")) as f:
        return int(f.readline().split()[1])


def peak_kib(out, amount):
    with open(os.path.join(out, f"rss.{amount}")) as f:
        return int(f.read().split()[-1])


def in_memory(out):
    """The block variants quilix_bench ran, in its order (the fastest first), and the MB/s and
    output per input byte of each corpus with each variant. The benchmark of an older commit
    runs only the chosen variant and does not name it: its variant is ""."""
    with open(os.path.join(out, "quilix_bench.json")) as f:
        benchmarks = json.load(f)["benchmarks"]
    variants = []
    results = {}
    for b in benchmarks:
        _, kind, *rest = b["name"].split("/")
        variant = rest[0] if rest else ""
        if variant not in variants:
            variants.append(variant)
        results[kind, variant] = (b["bytes_per_second"] / 1e6, b["out/in"])
    return variants, results


def through_pipe(out, kind, rounds):
    """The median seconds of each command over the rounds of the pipe timing of one corpus."""
    times = {}
    for round_ in range(1, rounds + 1):
        with open(os.path.join(out, f"pipe.{kind}.{round_}.json")) as f:
            for r in json.load(f)["results"]:
                times.setdefault(r["command"], []).extend(r["times"])
    return {command: statistics.median(values) for command, values in times.items()}


def machine(cpu, compiler):
    return (f"{cpu}, {os.cpu_count()} CPUs; compiler {compiler}; "
            f"{platform.system()} {platform.release()}")


def main():
    parser = argparse.ArgumentParser()
    for name in ["out", "code", "date", "compiler", "cpu", "load", "runs", "size",
                 "callgrind-size", "memory-corpus", "small", "big", "block-variant",
                 "pipe-size", "pipe-rounds", "results", "chart-data", "chart-title", "readme"]:
        parser.add_argument("--" + name, required=True)
    for name in ["kinds", "labels", "pipe-kinds"]:
        parser.add_argument("--" + name, nargs="+", required=True)
    # The builds with fewer block variants ("name:CMake settings"), and the variant each ran
    # under valgrind.
    parser.add_argument("--callgrind-variant", default="")
    # The block variant counted by count_instructions instead (none where valgrind runs the
    # program's own), and the size of each corpus it counted.
    parser.add_argument("--step-variant", default="")
    parser.add_argument("--step-size", default="1M")
    for name in ["builds", "build-variants", "build-kinds"]:
        parser.add_argument("--" + name, nargs="*", default=[])
    options = parser.parse_args()
    labels = dict(zip(options.kinds, options.labels))
    chosen = options.block_variant

    variants, memory = in_memory(options.out)
    rows = []
    chart = []
    callgrind_bytes = corpus_bytes(options.callgrind_size)
    for kind in options.kinds:
        speed = throughput(options.out, kind, corpus_bytes(options.size))
        per_byte = instructions(options.out, kind) / callgrind_bytes
        rates = " | ".join(rate(memory[kind, variant][0]) for variant in variants)
        # Every variant writes the same body, so any of them gives the output per input byte.
        ratio = memory[kind, chosen if chosen in variants else variants[0]][1]
        if any(abs(memory[kind, variant][1] - ratio) > 1e-9 for variant in variants):
            print(f"report.py: the block variants write bodies of different sizes on {kind}",
                  file=sys.stderr)
        rows.append(f"| {labels[kind]} (`{kind}`) | {rate(speed['quilix'])} | {rate(speed['cat'])} "
                    f"| {rate(speed['recode'])} | {per_byte:.2f} | {rates} | {ratio:.2f} |")
        chart.append(f"{kind} {speed['quilix']:.3f} {speed['cat']:.3f} {speed['recode']:.3f}")

    pipe_rounds = int(options.pipe_rounds)
    pipe_rows = []
    for kind in options.pipe_kinds:
        median = through_pipe(options.out, kind, pipe_rounds)
        pipe_rows.append(f"| {labels[kind]} (`{kind}`) | {median['quilix'] * 1e3:.1f} "
                         f"| {median['cat'] * 1e3:.1f} | {median['quilix'] / median['cat']:.2f} |")

    empty = instructions(options.out, "empty")
    builds = [build.split(":", 1) for build in options.builds]
    stepped = options.step_variant
    step_bytes = corpus_bytes(options.step_size)
    start_up = steps(options.out, "empty") if stepped else 0
    build_rows = []
    if builds:
        for kind in options.build_kinds:
            per_byte = [instructions(options.out, kind) / callgrind_bytes] + [
                instructions(options.out, f"{name}.{kind}") / callgrind_bytes
                for name, _ in builds]
            if stepped:
                # The count on the corpus's first bytes, less the start-up, per byte, and the
                # start-up's share of the whole corpus, as in the callgrind counts.
                per_byte.insert(0, (steps(options.out, kind) - start_up) / step_bytes
                                + start_up / callgrind_bytes)
            build_rows.append(f"| {labels[kind]} (`{kind}`) | "
                              + " | ".join(f"{count:.2f}" for count in per_byte) + " |")
    default_variant = options.callgrind_variant or "default"
    step_column = [f"default build ({stepped}, by steps)"] if stepped else []
    build_table = [
        "Instructions per input byte with each build (`valgrind --tool=callgrind`, whole "
        f"program, {describe_size(options.callgrind_size)} input); each column names the build "
        "and the block code it ran under valgrind, which runs no AVX-512 code"
        + (", but for the first, counted by steps (below):" if stepped else ":"),
        "",
        "| corpus | " + " | ".join(step_column + [f"default build ({default_variant})"] + [
            f"`{name}` build ({variant})"
            for (name, _), variant in zip(builds, options.build_variants)]) + " |",
        "|---|" + "---:|" * (len(step_column) + 1 + len(builds)),
        *build_rows,
        "",
        *([f"The `{stepped}` block code, which valgrind cannot run, is counted by "
           "`bench/count_instructions`, which single-steps the program: on the first "
           f"{describe_size(options.step_size)} of each corpus, less a run on empty input "
           f"({start_up:,} instructions), per byte, with the empty run's "
           f"share of {describe_size(options.callgrind_size)} added, so that it compares with "
           "the other columns.", ""] if stepped and build_rows else []),
        "The builds: " + "; ".join(
            f"`{name}`: `cmake -DCMAKE_BUILD_TYPE=Release {settings}`"
            for name, settings in builds) + ".",
        "",
    ] if build_rows else []

    measured = options.date
    body = "\n".join(wrap(line) for line in [
        f"Measured on {options.code}, {measured}, with `bench/run.sh`.",
        "",
        "| corpus | quilix MB/s | cat MB/s | recode MB/s | instructions/byte | "
        + " | ".join(f"body {variant or 'in memory'} MB/s" for variant in variants)
        + " | output/input |",
        "|---|---:|---:|---:|---:|" + "---:|" * len(variants) + "---:|",
        *rows,
        "",
        *([f"The whole program ran the `{chosen}` block code, the variant it takes on this "
           "processor. The body columns are the conversion in memory with each variant this "
           "processor can run, the fastest first.", ""] if chosen else []),
        *build_table,
        f"Through a pipe: `cat FILE | quilix > /dev/null` beside `cat FILE | cat > /dev/null` "
        f"on a {describe_size(options.pipe_size)} file, the median of {pipe_rounds} "
        "alternating rounds:",
        "",
        "| corpus | quilix ms | cat ms | quilix/cat |",
        "|---|---:|---:|---:|",
        *pipe_rows,
        "",
        f"Peak memory (max RSS) of quilix, the `{options.memory_corpus}` corpus streamed from "
        "the generator through a pipe:",
        "",
        *[f"- {describe_size(amount)} input: {mebibytes(peak_kib(options.out, amount))}"
          for amount in (options.small, options.big)],
        "",
        f"Machine: {machine(options.cpu, options.compiler)}; load average {options.load} at "
        "the start.",
        "",
        "- quilix, cat, recode MB/s: the whole program (`quilix`, `cat`, `recode l1..h`) on a "
        f"{describe_size(options.size)} file on standard input, output to /dev/null; the "
        f"median of {options.runs} runs of hyperfine after one warm-up; MB = 10^6 bytes.",
        "- through a pipe: each round is one hyperfine call with a single run of each "
        "pipeline, quilix first in odd rounds and cat first in even ones, so that both meet "
        "the machine in the same state; one untimed run of each comes first. quilix/cat is "
        "the ratio of the two medians.",
        "- instructions/byte: `valgrind --tool=callgrind`, all instructions of the program on "
        f"a {describe_size(options.callgrind_size)} input divided by its size, with the "
        f"`{default_variant}` block code, which valgrind lets the program take. A run on empty "
        f"input takes {empty:,} instructions (start-up and the document frame), "
        f"{empty / callgrind_bytes:.2f} per byte of that input.",
        "- body in memory: `quilix_bench` (Google Benchmark), an 8 MiB corpus in memory fed "
        "to the library's converter in pieces of 64 KiB (the letters \"sd\": the body alone) "
        "with a writer that discards it, once with each block variant; output/input is the "
        "size of the body written per input byte, the same with every variant.",
        "- No option letters. The corpora come from `make_corpus`, with fixed seeds. The prose "
        "is made like Windows text: words of natural lengths, commas, apostrophes, about 1 % "
        "quotes, digits, parentheses, some `<`, `>` and `&`, paragraphs of 1 to 12 lines and "
        "some indented lines; `lf` is the `ascii` text without its CR bytes.",
    ])

    with open(options.results, "w") as f:
        f.write("# Benchmark results\n\n" + body + "\n")
    with open(options.chart_data, "w") as f:
        f.write("# corpus quilix cat recode (MB/s)\n" + "\n".join(chart) + "\n")
    with open(options.chart_title, "w") as f:
        variant = f" ({chosen} block code)" if chosen else ""
        f.write(f"quilix at {options.code}{variant}, {options.cpu}, {measured}")

    section = f"{BEGIN}\n{body}\n\n{CHART}\n{END}"
    with open(options.readme) as f:
        readme = f.read()
    if BEGIN not in readme or END not in readme:
        sys.exit(f"report.py: {options.readme} lacks the comments {BEGIN} and {END}")
    start = readme.index(BEGIN)
    end = readme.index(END) + len(END)
    readme = readme[:start] + section + readme[end:]
    with open(options.readme, "w") as f:
        f.write(readme)


if __name__ == "__main__":
    main()
