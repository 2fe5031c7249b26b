#!/usr/bin/env python3
"""Runs a native quilix and a cross-built one (quilix.exe under wine, or another program under
its emulator) on the same inputs with every combination of the option letters, and checks
that both give the same bytes.

The time stamps and the build date and time are replaced by fixed words before the outputs
are compared. Exit status 77 means that a program to compare could not be run: skipped.
"""
import argparse
import itertools
import os
import random
import re
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

SKIPPED = 77
LETTERS = "Tedhsti"

STAMP = re.compile(rb"\d{2,3}-\d{2}-\d{2} \d{2}:\d{2}\.\d{2}")
BUILT = re.compile(rb"compiled [A-Z][a-z]{2} [ \d]\d \d{4} \d{2}:\d{2}:\d{2}")
# A LF without its CR, or a CR doubled before it: the text mode of a C runtime at work.
BAD_LINE_END = re.compile(rb"(?<!\r)\n|\r\r\n")

# A title with markup characters and a Latin-1 letter, written as typed.
TITLE = b"Caf\xe9 <notes> & \"more\""

# Command lines other than one option string and the title.
OTHER_ARGUMENTS = [[], [b"-"], [b"-?"], [b"-d?e", TITLE], [b"--"], [b"-x"], [b"-d", b"-e"],
                   [TITLE, b"-T"], [b""], [b"-t", b""], [b"-dt", b"t" * 100]]


def every_byte_lines(line_end, extra=b""):
    """Every byte value but 0x1A, CR and LF, eight to a line between letters, with a blank
    line after every fourth line."""
    values = [b for b in range(256) if b not in (0x0A, 0x0D, 0x1A)]
    text = bytearray()
    for row, start in enumerate(range(0, len(values), 8)):
        for value in values[start:start + 8]:
            text += b"x%02x" % value + bytes([value]) + b"y "
        text += extra + line_end
        if row % 4 == 3:
            text += line_end
    return bytes(text)


def random_text(size, seed):
    """Mostly words, spaces and line ends, CR and LF in every order, and now and then any
    byte but 0x1A; long enough to cross the programs' buffers many times."""
    generator = random.Random(seed)
    others = [b for b in range(256) if b != 0x1A]
    weights = [(b"abcdefghij", 60), (b" ", 14), (b"\n", 8), (b"\r", 6), (b"\t", 2)]
    pools, counts = zip(*weights)
    text = bytearray()
    while len(text) < size:
        if generator.random() < 0.08:
            text.append(generator.choice(others))
        else:
            text.append(generator.choice(generator.choices(pools, counts)[0]))
    return bytes(text)


def inputs(sample_path):
    with open(sample_path, "rb") as sample:
        sample_text = sample.read()
    return [
        ("sample", sample_text),
        ("every byte, CR LF", every_byte_lines(b"\r\n")),
        ("every byte, LF, stray CR", every_byte_lines(b"\n", b"a\rb \r")),
        ("end of text", every_byte_lines(b"\r\n")[:200] + b"\x1a" + every_byte_lines(b"\n")),
        ("long random text", random_text(300_000, 1998) + b"\x1a" + random_text(1000, 2)),
        ("empty", b""),
    ]


def letter_sets():
    for count in range(len(LETTERS) + 1):
        for letters in itertools.combinations(LETTERS, count):
            yield "".join(letters)


def command_lines():
    for letters in letter_sets():
        yield [b"-" + letters.encode(), TITLE] if letters else [TITLE]
    yield from OTHER_ARGUMENTS


def for_windows(argument):
    """A Windows program gets its arguments through a Unicode command line, in the ANSI code
    page (1252): each byte goes to wine as the UTF-8 text of its character in that page."""
    return argument.decode("cp1252").encode("utf-8")


def as_is(argument):
    return argument


def normalise(output):
    return STAMP.sub(b"STAMP", BUILT.sub(b"compiled BUILT", output))


def run(command, arguments, text):
    result = subprocess.run(command + arguments, input=text, capture_output=True, timeout=120)
    return result.returncode, result.stdout, result.stderr


def first_difference(a, b):
    at = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
    start = max(0, at - 20)
    return f"at byte {at}: native {a[start:at + 20]!r}, cross {b[start:at + 20]!r}"


def compare(native, cross, encode, arguments, name, text):
    expected = run(native, arguments, text)
    actual = run(cross, [encode(a) for a in arguments], text)
    problems = []
    if actual[0] != expected[0]:
        problems.append(f"exit status {actual[0]}, native {expected[0]}")
    if actual[2] or expected[2]:
        problems.append(f"standard error {actual[2]!r}, native {expected[2]!r}")
    if BAD_LINE_END.search(actual[1]):
        problems.append("a bare LF or CR CR LF in the output")
    if normalise(actual[1]) != normalise(expected[1]):
        problems.append(f"{len(actual[1])} bytes, native {len(expected[1])}; "
                        + first_difference(normalise(expected[1]), normalise(actual[1])))
    if not problems:
        return None
    shown = b" ".join(arguments).decode("latin-1")
    return f"FAIL {name} [{shown}]: " + "; ".join(problems)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--native", required=True, help="the program built for this machine")
    parser.add_argument("--program", required=True, help="the cross-compiled program")
    parser.add_argument("--emulator", required=True, help="command that runs --program")
    parser.add_argument("--sample", required=True, help="a sample text to convert")
    parser.add_argument("--jobs", type=int, default=4, help="runs at the same time")
    options = parser.parse_args()

    native = [options.native]
    cross = options.emulator.split() + [options.program]
    encode = for_windows if options.program.lower().endswith(".exe") else as_is
    if not (os.path.isfile(options.native) and os.access(options.native, os.X_OK)):
        print(f"no native program at {options.native}: build it first")
        return SKIPPED
    tool = next((word for word in cross if "=" not in word and word != "env"), cross[0])
    if shutil.which(tool) is None:
        print(f"{tool} is not installed")
        return SKIPPED

    cases = [(arguments, name, text) for name, text in inputs(options.sample)
             for arguments in command_lines()]
    with ThreadPoolExecutor(max_workers=options.jobs) as pool:
        outcomes = list(pool.map(lambda case: compare(native, cross, encode, *case), cases))
    failures = [outcome for outcome in outcomes if outcome]
    for failure in failures[:20]:
        print(failure)
    if len(failures) > 20:
        print(f"... and {len(failures) - 20} more")
    print(f"{len(cases) - len(failures)} of {len(cases)} runs gave the same bytes")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
