#!/usr/bin/env python3
"""Runs the recipes of the README, each the code block after a "<!-- recipe: NAME -->" line,
in a folder of its own with the program under test as `quilix` on PATH, and checks what each
leaves there. The shell recipes run with bash; the Windows ones run with quilix.exe in wine's
cmd: the command prompt's lines typed in, the batch file as a file, and a PowerShell line as
the command line that PowerShell hands cmd. Every example of the man page must be a README
recipe, marked with a '.\\" recipe: NAME' comment. The README's line that installs what the
tests need must install the packages of .ci/packages, the list CI installs.

Exit status 77: a recipe needs a tool that is not installed (skipped).
"""
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
from dataclasses import dataclass
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
from checklist import Failure, failure_of, program_command, report  # noqa: E402

SKIPPED = 77
SOURCE = Path(__file__).resolve().parents[2]
README_RECIPE = re.compile(r"<!-- recipe: (\S+) -->\n```\w+\n(.*?)\n```\n", re.S)
MANUAL_EXAMPLE = re.compile(r"(?:\.\\\" recipe: (\S+)\n)?\.EX\n(.*?)\n\.EE\n", re.S)
WINDOWS_RUNNERS = ("prompt", "batch", "powershell")

# A Latin-1 text with CR LF line ends, and what Quilix makes of its last paragraph.
NOTES = b"Price: 10 <EUR>\r\n\r\nCaf\xe9 au lait\r\n"
NOTES_BODY = b"\r\n<P>\r\nPrice: 10 &lt;EUR&gt; \r\n</P>\r\n\r\n<P>\r\nCaf&eacute; au lait "
# Quotes, a euro sign and an ellipsis, which Latin-1 lacks.
QUOTED = "\u201cCaf\u00e9\u201d costs 2 \u20ac\u2026\r\n"
QUOTED_BODY = b"&#034;Caf&eacute;&#034; costs 2 EUR... "
STAMP = re.compile(rb"\d{2,3}-\d{2}-\d{2} \d{2}:\d{2}\.\d{2}")
DIRECTORY = None  # a fixture that is a folder: quilix cannot read it


def expect(condition, message):
    if not condition:
        raise Failure(message)


@dataclass
class Outcome:
    """What a recipe's run left: its status, its streams and its folder."""
    status: int
    stdout: bytes
    stderr: bytes
    folder: Path

    def read(self, name):
        path = self.folder / name
        expect(path.is_file(), f"no {name}; stderr: {self.stderr[-300:]!r}")
        return path.read_bytes()

    def lacks(self, name):
        expect(not (self.folder / name).exists(), f"{name} was left behind")


@dataclass
class Recipe:
    check: object  # check(run): raises Failure; run(files, **environment) gives an Outcome
    runner: str = "bash"
    tools: tuple = ()
    scripts: tuple = ()  # README recipes installed as programs of these names


RECIPES = {}


def recipe(name, **settings):
    def register(check):
        RECIPES[name] = Recipe(check, **settings)
        return check
    return register


def title_of(page):
    found = re.search(rb"<TITLE>\r\n(.*?)\r\n</TITLE>", page, re.S)
    expect(found, "the document has no TITLE")
    return found.group(1)


def expect_status(outcome, status):
    expect(outcome.status == status,
           f"status {outcome.status}, not {status}; stderr: {outcome.stderr[-300:]!r}")


def expect_titles(outcome, titles):
    """Each NAME.htm of `titles` is a whole document, trailer included, titled with its
    value."""
    for name, title in titles.items():
        page = outcome.read(name)
        expect(title_of(page) == title, f"{name} has the title {title_of(page)!r}")
        expect(TRAILER.search(page), f"{name} does not end with the trailer and closing tags")


@recipe("one-file")
def one_file(run):
    page = run({"notes.txt": NOTES}).read("notes.htm")
    expect(title_of(page) == b"Notes from the cafe", "wrong title")
    expect(b"<H3>Notes from the cafe</H3>" in page and NOTES_BODY in page, "wrong document")


def check_conversion(run, text, bad_text):
    """An iconv recipe: `text` gives the quoted body; `bad_text`, which iconv cannot read,
    gives a status other than 0."""
    good = run({"notes.txt": text})
    expect_status(good, 0)
    expect(QUOTED_BODY in good.read("notes.htm"), "not the body of the converted text")
    bad = run({"notes.txt": bad_text})
    expect(bad.status != 0, "status 0 though iconv failed")


@recipe("cp1252", tools=("iconv",))
def code_page_1252(run):
    check_conversion(run, QUOTED.encode("cp1252"), b"Caf\xe9 \x81\r\n")


@recipe("utf-8", tools=("iconv",))
def utf_8(run):
    check_conversion(run, QUOTED.encode("utf-8"), b"Caf\xe9 au lait\r\n")


def check_latin1_title(run):
    outcome = run({"notes.txt": NOTES})
    expect_status(outcome, 0)
    page = outcome.read("notes.htm")
    expect(title_of(page) == b"Caf\xe9", f"the title is {title_of(page)!r}")
    expect(b"<H3>Caf\xe9</H3>" in page, "the heading is not the Latin-1 title")


recipe("title-iconv", tools=("iconv",))(check_latin1_title)
recipe("title-byte")(check_latin1_title)

# Texts whose names the recipes must pass as titles, whatever they are: with a space, and
# beginning with '-' as option strings do ("-d" is a letter, "-x" an unknown one).
NAMED = {"a.txt": NOTES, "two words.txt": b"two\r\n", "-d.txt": b"d\r\n", "-x.txt": b"x\r\n"}
NAMED_TITLES = {"a.htm": b"a", "two words.htm": b"two words", "-d.htm": b"-d", "-x.htm": b"-x"}
# Those texts in a folder and below it, and a folder named like a text, which quilix cannot
# read.
TEXTS = dict(NAMED, **{"bad.txt": DIRECTORY})
TREE = dict(TEXTS, **{"sub/b.txt": b"b\r\n", "sub/-t.txt": b"t\r\n"})
TREE_TITLES = dict(NAMED_TITLES, **{"sub/b.htm": b"b", "sub/-t.htm": b"-t"})
TRAILER = re.compile(rb"\r\n<P>\r\n<TT>\r\nRaw file generated by Quilix: [^\r\n]*\r\n</TT>\r\n</P>\r\n"
                     rb"\r\n</BODY>\r\n\r\n</HTML>\r\n$")


def check_many_files(outcome, titles, status):
    expect_status(outcome, status)
    expect_titles(outcome, titles)
    outcome.lacks("bad.htm")
    expect(b"bad.txt not converted" in outcome.stderr, "no report of bad.txt")


@recipe("txt2htm-here", scripts=("txt2htm",))
def txt2htm_here(run):
    outcome = run(TREE)
    check_many_files(outcome, NAMED_TITLES, 1)
    outcome.lacks("sub/b.htm")


@recipe("txt2htm-find", scripts=("txt2htm",))
def txt2htm_find(run):
    check_many_files(run(TREE), TREE_TITLES, 1)


@recipe("txt2htm-xargs", scripts=("txt2htm",))
def txt2htm_xargs(run):
    # xargs ends with 123 when a command it ran failed.
    check_many_files(run(TREE), TREE_TITLES, 123)


@recipe("parallel-machines", tools=("parallel",))
def parallel_machines(run):
    outcome = run(dict(NAMED, machines=b":\n"))
    expect_status(outcome, 0)
    expect_titles(outcome, NAMED_TITLES)
    for name, text in NAMED.items():
        expect(outcome.read(name) == text, f"{name} changed")


def check_windows_loop(run):
    outcome = run(NAMED)
    expect_titles(outcome, NAMED_TITLES)
    expect(NOTES_BODY in outcome.read("a.htm"), "a.htm is not the converted a.txt")


recipe("cmd-prompt", runner="prompt")(check_windows_loop)
recipe("cmd-batch", runner="batch")(check_windows_loop)
recipe("powershell-loop", runner="powershell")(check_windows_loop)


@recipe("powershell-one", runner="powershell")
def powershell_one(run):
    page = run({"notes.txt": NOTES}).read("notes.htm")
    expect(title_of(page) == b"Notes" and NOTES_BODY in page, "not the converted notes.txt")


@recipe("body-only")
def body_only(run):
    body = run({"part.txt": NOTES}).read("part.htm")
    expect(body == NOTES_BODY, f"not the body alone: {body!r}")


@recipe("masked")
def masked(run):
    # Time zones 14 hours apart give different stamps for sure.
    first, second = (run({"notes.txt": NOTES}, TZ=zone).read("notes.masked")
                     for zone in ("UTC0", "<+14>-14"))
    expect(first == second, "the masked documents differ")
    expect(first.count(b"by Quilix: STAMP") == 2, "not both stamps masked")
    expect(b"\r\n<!-- Version -->\r\n" in first, "the version line is not masked")
    expect(not STAMP.search(first) and b"compiled" not in first, "a stamp or date is left")
    expect(NOTES_BODY in first and first.endswith(b"</HTML>\r\n"), "not the whole document")


@recipe("usage")
def usage(run):
    # A file whose name an unquoted -? would stand for.
    outcome = run({"notes.txt": NOTES, "-d": b""})
    lines = outcome.stdout.split(b"\n")
    expect(lines[0].startswith(b"Quilix v. 2.2 compiled "), f"first line {lines[0]!r}")
    expect(lines[1] == b"status 1: the usage screen", f"second line {lines[1]!r}")
    expect(outcome.read("notes.htm").startswith(b"USE: QUILIX"), "notes.htm is no usage screen")


def readme_recipes():
    text = (SOURCE / "README.md").read_text(encoding="utf-8")
    found = README_RECIPE.findall(text)
    names = [name for name, _ in found]
    duplicates = {name for name in names if names.count(name) > 1}
    if duplicates or text.count("<!-- recipe: ") != len(found):
        sys.exit(f"README: recipes named twice ({duplicates}) or not followed by a block")
    return dict(found)


def unescape_roff(text):
    """The text of an example as the reader sees it, for the escapes the man page uses."""
    text = re.sub(r"\\\[u([0-9A-F]{4})\]", lambda code: chr(int(code.group(1), 16)), text)
    for escape, character in (("\\-", "-"), ("\\(aq", "'"), ("\\&", ""), ("\\e", "\\")):
        text = text.replace(escape, character)
    return text


def check_manual(recipes):
    """Every example of the man page is the README recipe it names."""
    text = (SOURCE / "docs" / "quilix.1").read_text(encoding="utf-8")
    examples = MANUAL_EXAMPLE.findall(text)
    expect(examples, "the man page has no examples")
    for name, example in examples:
        expect(name, f"an example names no recipe: {example[:60]!r}")
        expect(name in recipes, f"the man page names the recipe {name}, which the README lacks")
        expect(unescape_roff(example) == recipes[name], f"the example {name} is not the README's")


def check_packages():
    """The README's install line is the one for the packages that CI installs, in the form
    that works as root and through sudo alike."""
    names = (SOURCE / ".ci" / "packages").read_text(encoding="utf-8").split()
    expected = ("$(command -v sudo) sh -c 'apt-get update && apt-get install -y "
                f"--no-install-recommends {' '.join(names)}'")
    text = (SOURCE / "README.md").read_text(encoding="utf-8")
    lines = [line.strip() for line in text.splitlines() if "apt-get install" in line]
    expect(len(lines) == 1, f"the README has {len(lines)} lines with apt-get install, not one")
    expect(lines[0] == expected, f"the README's install line is not that of .ci/packages:\n"
           f"  README   {lines[0]}\n  expected {expected}")


def check_coverage(recipes):
    scripts = {script for entry in RECIPES.values() for script in entry.scripts}
    unchecked = set(recipes) - set(RECIPES) - scripts
    expect(not unchecked, f"README recipes without a check: {sorted(unchecked)}")
    missing = (set(RECIPES) | scripts) - set(recipes)
    expect(not missing, f"checks of recipes the README lacks: {sorted(missing)}")


def windows_path(path):
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def prompt_lines(entry, block):
    """What is typed into cmd for the recipe: its lines, or for PowerShell's `cmd /c '...'`
    the command line that PowerShell makes of it."""
    if entry.runner != "powershell":
        return block
    lines = []
    for line in block.split("\n"):
        quoted = re.fullmatch(r"cmd /c '([^']*)'", line)
        expect(quoted, f"not a cmd /c line: {line}")
        lines.append(f'cmd /c "{quoted.group(1)}"')
    return "\n".join(lines)


class Runner:
    """Runs recipes in fresh folders with the program on PATH (or, for quilix.exe, on wine's
    PATH)."""

    def __init__(self, program, command, recipes):
        self.program = program
        self.command = command
        self.recipes = recipes
        self.root = Path(tempfile.mkdtemp(prefix="quilix-recipes-"))
        self.bin = self.root / "bin"
        self.bin.mkdir()
        self.runs = 0
        if len(command) == 1:
            (self.bin / "quilix").symlink_to(Path(program).resolve())
        else:
            self.install("quilix", "#!/bin/sh\nexec %s \"$@\"\n" % shlex.join(command))

    def install(self, name, text):
        path = self.bin / name
        path.write_text(text + "\n", encoding="utf-8")
        path.chmod(0o755)

    def environment(self, extra):
        environment = dict(os.environ, PATH=f"{self.bin}{os.pathsep}{os.environ['PATH']}",
                           HOME=str(self.root), LC_ALL="C.UTF-8")
        environment["WINEPATH"] = windows_path(Path(self.program).parent)
        environment.update(extra)
        return environment

    def run_function(self, name, entry):
        block = self.recipes[name]
        for script in entry.scripts:
            self.install(script, self.recipes[script])

        def run(files, **extra):
            self.runs += 1
            folder = self.root / f"{self.runs}-{name}"
            for file, content in files.items():
                path = folder / file
                if content is DIRECTORY:
                    path.mkdir(parents=True)
                else:
                    path.parent.mkdir(parents=True, exist_ok=True)
                    path.write_bytes(content)
            folder.mkdir(exist_ok=True)
            arguments, stdin = self.arguments(entry, block, folder)
            done = subprocess.run(arguments, cwd=folder, env=self.environment(extra),
                                  input=stdin, capture_output=True, timeout=300)
            return Outcome(done.returncode, done.stdout, done.stderr, folder)
        return run

    def arguments(self, entry, block, folder):
        """The command that runs `block` in `folder`, and its standard input."""
        cmd = self.command[:-1] + ["cmd"]
        if entry.runner == "bash":
            return ["bash", "-c", block], b""
        if entry.runner == "batch":
            (folder / "convert.bat").write_bytes(block.replace("\n", "\r\n").encode() + b"\r\n")
            return cmd + ["/c", "convert.bat"], b""
        typed = prompt_lines(entry, block)
        return cmd, typed.replace("\n", "\r\n").encode() + b"\r\n"


def main():
    program, command = program_command()
    recipes = readme_recipes()
    results = [("man page examples are README recipes", failure_of(check_manual, recipes)),
               ("every recipe has a check", failure_of(check_coverage, recipes)),
               ("the README installs .ci/packages", failure_of(check_packages))]
    windows = program.lower().endswith(".exe")
    runner = Runner(program, command, recipes)
    skipped = []
    try:
        for name, entry in RECIPES.items():
            if (entry.runner in WINDOWS_RUNNERS) != windows:
                print(f"--   {name}: not for this program")
                continue
            lacking = [tool for tool in entry.tools if not shutil.which(tool)]
            if lacking:
                skipped.append(name)
                print(f"skip {name}: needs {', '.join(lacking)}")
                continue
            results.append((name, failure_of(entry.check, runner.run_function(name, entry))))
    finally:
        shutil.rmtree(runner.root, ignore_errors=True)
    status = report(results)
    return SKIPPED if status == 0 and skipped else status


if __name__ == "__main__":
    sys.exit(main())
