#!/usr/bin/env python3
"""Checks that make_corpus writes the corpora the benchmark numbers claim to be about."""

import argparse
import collections
import re
import subprocess
import sys
import unittest

MAKE_CORPUS = None
SIZE = 1 << 20
LINE_END = b"\r\n"
WHITE_SPACE = set(b"\t\n\v\f\r ")
ENTITY_BYTES = set(b'"&<>') | set(range(0xA0, 0x100))


def corpus(kind, size=SIZE, seed=None):
    command = [MAKE_CORPUS, kind, str(size)] + ([] if seed is None else [str(seed)])
    return subprocess.run(command, check=True, stdout=subprocess.PIPE, timeout=60).stdout


class EveryCorpus(unittest.TestCase):
    KINDS = ["ascii", "latin1", "short", "lf", "random", "entities", "spaces", "word", "blank"]

    def test_lists_the_kinds(self):
        listed = subprocess.run([MAKE_CORPUS, "--list"], check=True, stdout=subprocess.PIPE)
        lines = listed.stdout.decode().splitlines()
        self.assertEqual([line.split("\t")[0] for line in lines], self.KINDS)
        self.assertTrue(all(len(line.split("\t")) == 2 for line in lines))

    def test_size_seed_and_pieces(self):
        for kind in self.KINDS:
            with self.subTest(kind=kind):
                whole = corpus(kind)
                self.assertEqual(len(whole), SIZE)
                self.assertEqual(corpus(kind), whole)
                # A shorter corpus is the start of a longer one: the generator streams.
                self.assertEqual(corpus(kind, 12345), whole[:12345])
                self.assertEqual(corpus(kind, "1K"), whole[:1024])
                if kind not in ("spaces", "blank"):
                    self.assertNotEqual(corpus(kind, seed=7), whole)

    def test_sizes_with_suffixes(self):
        self.assertEqual(len(corpus("blank", "3K")), 3 << 10)
        self.assertEqual(len(corpus("blank", "2M")), 2 << 20)
        self.assertEqual(len(corpus("blank", 0)), 0)

    def test_refuses_bad_arguments(self):
        too_big = "99999999999999999999"
        for arguments in [[], ["ascii"], ["prose", "1K"], ["ascii", "1X"], ["ascii", "K"],
                          ["ascii", "-1"], ["ascii", too_big], ["ascii", "1K", "seven"],
                          ["ascii", "1K", too_big]]:
            with self.subTest(arguments=arguments):
                run = subprocess.run([MAKE_CORPUS] + arguments, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, timeout=60)
                self.assertEqual(run.returncode, 1)
                self.assertEqual(run.stdout, b"")
                self.assertIn(b"usage", run.stderr)


# How each prose corpus with CR LF line ends is made to look: the narrowest and widest line
# in bytes (the last line of a paragraph may be shorter), whether some lines are indented,
# and its quotation marks, opening and closing.
PROSE = {
    "ascii": dict(widths=(50, 78), indents=True, quotes=b'""'),
    "latin1": dict(widths=(50, 78), indents=True, quotes=b"\x93\x94"),
    "short": dict(widths=(20, 30), indents=False, quotes=b'""'),
}
# Per cent of all bytes, low and high, for the marks of every prose corpus.
MARK_SHARES = {b",": (0.8, 3), b"'": (0.2, 1), b"()": (0.1, 1), b"0123456789": (0.5, 2),
               b"&": (0.02, 0.2), b"<": (0.02, 0.2), b">": (0.02, 0.2)}
QUOTE_SHARE = (0.7, 1.3)
LATIN1_ACCENTS = set(range(0xC0, 0x100))
COMMON_ACCENTS = set("\u00e9\u00e8\u00e0\u00e7\u00fc\u00f6".encode("latin-1"))
SENTENCE_ENDS = set(b".?!\"\x94")


def share(counts, marks, size):
    return 100 * sum(counts[c] for c in marks) / size


class Prose(unittest.TestCase):
    def check_prose(self, kind):
        text = corpus(kind)
        style = PROSE[kind]
        self.assertNotIn(b"\r", text.replace(LINE_END, b""))
        self.assertNotIn(b"\n", text.replace(LINE_END, b""))
        # The corpus is cut at its size: the last paragraph may be incomplete.
        paragraphs = [p.split(LINE_END) for p in text.split(LINE_END * 2)[:-1]]
        self.check_paragraphs(paragraphs, style, text)
        self.check_lines(paragraphs, style)
        self.check_bytes(text, style)
        words = re.findall(rb"[A-Za-z\xc0-\xff]+(?:'[a-z\xc0-\xff])?", text)
        mean = sum(len(w) for w in words) / len(words)
        self.assertTrue(4.0 <= mean <= 5.5, mean)
        self.assertGreater(len(set(words)), 500)

    def check_paragraphs(self, paragraphs, style, text):
        self.assertNotIn(LINE_END * 3, text)
        self.assertGreater(len(paragraphs), 500)
        counts = [len(lines) for lines in paragraphs]
        self.assertTrue(4 <= sum(counts) / len(counts) <= 9, sum(counts) / len(counts))
        self.assertTrue(0.05 <= counts.count(1) / len(counts) <= 0.25)
        self.assertLessEqual(max(counts), 20)
        opening, closing = style["quotes"]
        for lines in paragraphs:
            paragraph = b" ".join(lines)
            self.assertIn(paragraph[-1], SENTENCE_ENDS)
            # Quotations and parentheses close in the paragraph that opens them.
            quotes = bytes(c for c in paragraph if c in (opening, closing))
            self.assertEqual(quotes, bytes([opening, closing]) * (len(quotes) // 2))
            self.assertTrue(re.fullmatch(rb"(\(\))*", re.sub(rb"[^()]", b"", paragraph)))

    def check_lines(self, paragraphs, style):
        narrowest, widest = style["widths"]
        lines = [line for paragraph in paragraphs for line in paragraph]
        self.assertLessEqual(max(len(line) for line in lines), widest)
        full = [len(line) for paragraph in paragraphs for line in paragraph[:-1]]
        self.assertGreater(sum(n >= narrowest for n in full) / len(full), 0.95)
        self.assertFalse([line for line in lines if line.endswith((b" ", b"\t"))])
        indented = [line for line in lines if line.startswith((b" ", b"\t"))]
        self.assertTrue(all(re.match(rb"( {2,8}|\t)[^ \t]", line) for line in indented))
        low, high = (0.05, 0.2) if style["indents"] else (0, 0)
        self.assertTrue(low <= len(indented) / len(lines) <= high, len(indented) / len(lines))

    def check_bytes(self, text, style):
        counts = collections.Counter(text)
        for marks, (low, high) in [*MARK_SHARES.items(), (set(style["quotes"]), QUOTE_SHARE)]:
            with self.subTest(marks=marks):
                percent = share(counts, marks, len(text))
                self.assertTrue(low <= percent <= high, percent)
        allowed = set(range(0x20, 0x7F)) | set(b"\t") | set(LINE_END)
        if style["quotes"] != b'""':
            allowed |= set(style["quotes"]) | LATIN1_ACCENTS
            self.assertNotIn(ord('"'), counts)
        self.assertTrue(set(counts) <= allowed, set(counts) - allowed)

    def test_ascii_and_short(self):
        for kind in ["ascii", "short"]:
            with self.subTest(kind=kind):
                self.check_prose(kind)

    def test_latin1(self):
        self.check_prose("latin1")
        counts = collections.Counter(corpus("latin1"))
        accented = sum(counts[c] for c in LATIN1_ACCENTS)
        self.assertTrue(2.7 <= 100 * accented / SIZE <= 3.3, accented / SIZE)
        self.assertGreater(sum(counts[c] for c in COMMON_ACCENTS), accented * 2 / 3)

    def test_lf_is_the_ascii_text_without_its_cr_bytes(self):
        text = corpus("lf")
        self.assertEqual(corpus("ascii", 2 * SIZE).replace(LINE_END, b"\n")[:SIZE], text)
        self.assertNotIn(b"\r", text)


class OtherCorpora(unittest.TestCase):
    def test_random(self):
        counts = collections.Counter(corpus("random"))
        self.assertNotIn(0x1A, counts)
        self.assertEqual(len(counts), 255)
        expected = SIZE / 255
        self.assertTrue(all(abs(n - expected) < expected * 0.1 for n in counts.values()))

    def test_entities(self):
        counts = collections.Counter(corpus("entities"))
        self.assertEqual(set(counts), ENTITY_BYTES)
        expected = SIZE / len(ENTITY_BYTES)
        self.assertTrue(all(abs(n - expected) < expected * 0.1 for n in counts.values()))

    def test_spaces(self):
        self.assertEqual(corpus("spaces"), b" " * SIZE)

    def test_word(self):
        text = corpus("word")
        self.assertFalse(set(text) & WHITE_SPACE)
        self.assertTrue(text.isalpha() and text.islower())
        self.assertEqual(len(set(text)), 26)

    def test_blank(self):
        self.assertEqual(corpus("blank"), LINE_END * (SIZE // 2))
        self.assertEqual(corpus("blank", 5), b"\r\n\r\n\r")


def main():
    global MAKE_CORPUS
    parser = argparse.ArgumentParser()
    parser.add_argument("--make-corpus", required=True)
    options, rest = parser.parse_known_args()
    MAKE_CORPUS = options.make_corpus
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()
