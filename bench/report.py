#!/usr/bin/env python3
"""Turns the raw measurements of bench/run.sh into bench/results.md, the chart's data and the
"Performance" section of README.md."""

import argparse
import json
import os
import platform
import re
import textwrap

BEGIN = "<!-- performance:begin (bench/run.sh writes this section) -->"
END = "<!-- performance:end -->"
INTRO = """The numbers and the chart below are measured, not estimated. To refresh them, run

    bench/run.sh

It installs what it lacks from Debian's packages (valgrind, hyperfine, recode, gnuplot-nox,
libbenchmark-dev, time), builds a Release build in `build-bench/`, makes the corpora there
with `make_corpus`, and rewrites `bench/results.md`, `docs/bench.png` and the text between the
two comments below. `bench/run.sh --rev COMMIT` measures a commit instead of the working
tree; sizes and run counts can be changed in the environment (see the top of the script)."""
CHART = ("![Throughput per corpus: quilix, cat and recode l1..h, MB/s on a log scale]"
         "(docs/bench.png)")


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


def peak_kib(out, amount):
    with open(os.path.join(out, f"rss.{amount}")) as f:
        return int(f.read().split()[-1])


def in_memory(out):
    """Bytes per second and output per input byte of each quilix_bench corpus."""
    with open(os.path.join(out, "quilix_bench.json")) as f:
        benchmarks = json.load(f)["benchmarks"]
    return {b["name"].split("/")[1]: (b["bytes_per_second"] / 1e6, b["out/in"])
            for b in benchmarks}


def machine(cpu, compiler):
    return (f"{cpu}, {os.cpu_count()} CPUs; compiler {compiler}; "
            f"{platform.system()} {platform.release()}")


def main():
    parser = argparse.ArgumentParser()
    for name in ["out", "code", "date", "compiler", "cpu", "load", "runs", "size",
                 "callgrind-size", "memory-corpus", "small", "big", "results", "chart-data",
                 "chart-title", "readme"]:
        parser.add_argument("--" + name, required=True)
    parser.add_argument("--kinds", nargs="+", required=True)
    parser.add_argument("--labels", nargs="+", required=True)
    options = parser.parse_args()
    labels = dict(zip(options.kinds, options.labels))

    memory = in_memory(options.out)
    rows = []
    chart = []
    callgrind_bytes = corpus_bytes(options.callgrind_size)
    for kind in options.kinds:
        speed = throughput(options.out, kind, corpus_bytes(options.size))
        per_byte = instructions(options.out, kind) / callgrind_bytes
        bench_rate, ratio = memory[kind]
        rows.append(f"| {labels[kind]} (`{kind}`) | {rate(speed['quilix'])} | {rate(speed['cat'])} "
                    f"| {rate(speed['recode'])} | {per_byte:.2f} | {rate(bench_rate)} "
                    f"| {ratio:.2f} |")
        chart.append(f"{kind} {speed['quilix']:.3f} {speed['cat']:.3f} {speed['recode']:.3f}")

    empty = instructions(options.out, "empty")
    measured = options.date
    body = "\n".join(wrap(line) for line in [
        f"Measured on {options.code}, {measured}, with `bench/run.sh`.",
        "",
        "| corpus | quilix MB/s | cat MB/s | recode MB/s | instructions/byte "
        "| body in memory MB/s | output/input |",
        "|---|---:|---:|---:|---:|---:|---:|",
        *rows,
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
        "- instructions/byte: `valgrind --tool=callgrind`, all instructions of the program on "
        f"a {describe_size(options.callgrind_size)} input divided by its size. A run on empty "
        f"input takes {empty:,} instructions (start-up and the document frame), "
        f"{empty / callgrind_bytes:.2f} per byte of that input.",
        "- body in memory: `quilix_bench` (Google Benchmark), an 8 MiB corpus in memory "
        "through TextInput and BodyFilter::filterSpan into a TextOutput that discards it; "
        "output/input is the size of the body written per input byte.",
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
        f.write(f"quilix at {options.code}, {options.cpu}, {measured}")

    section = f"{BEGIN}\n{body}\n\n{CHART}\n{END}"
    with open(options.readme) as f:
        readme = f.read()
    if BEGIN in readme and END in readme:
        start = readme.index(BEGIN)
        end = readme.index(END) + len(END)
        readme = readme[:start] + section + readme[end:]
    else:
        at = readme.index("## Build settings")
        added = f"## Performance\n\n{INTRO}\n\n{section}\n\n"
        readme = readme[:at] + added + readme[at:]
    with open(options.readme, "w") as f:
        f.write(readme)


if __name__ == "__main__":
    main()
