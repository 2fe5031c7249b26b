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
    KINDS = ["ascii", "latin1", "random", "entities", "spaces", "word", "blank"]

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


class Prose(unittest.TestCase):
    def lines(self, text):
        # The corpus is cut at its size: the last line may be incomplete.
        return text.split(LINE_END)[:-1]

    def check_layout(self, text):
        self.assertNotIn(b"\r", text.replace(LINE_END, b""))
        self.assertNotIn(b"\n", text.replace(LINE_END, b""))
        lines = self.lines(text)
        filled = [line for line in lines if line]
        self.assertTrue(all(len(line) <= 75 for line in filled))
        self.assertTrue(all(not line.startswith(b" ") and not line.endswith(b" ")
                            for line in filled))
        lengths = sorted(len(line) for line in filled)
        self.assertGreaterEqual(lengths[len(lengths) // 2], 60)
        # Paragraphs: one blank line apart, several lines each, ended by a sentence.
        paragraphs = text.split(LINE_END * 2)[:-1]
        self.assertNotIn(LINE_END * 3, text)
        line_counts = [p.count(LINE_END) + 1 for p in paragraphs]
        self.assertGreater(len(paragraphs), 500)
        self.assertTrue(2 <= sum(line_counts) / len(line_counts) <= 12)
        for paragraph in paragraphs:
            self.assertIn(paragraph[-1:], [b".", b"?", b"!", b"\x94"])
        words = re.findall(rb"[^ \r\n,.?!\x93\x94]+", text)
        mean = sum(len(w) for w in words) / len(words)
        self.assertTrue(4.0 <= mean <= 5.5, mean)
        self.assertGreater(len(set(words)), 500)

    def test_ascii(self):
        text = corpus("ascii")
        self.check_layout(text)
        self.assertTrue(all(0x20 <= c < 0x7F for c in text.replace(LINE_END, b"")))
        self.assertFalse(set(text) & set(b'"&<>'))

    def test_latin1(self):
        text = corpus("latin1")
        self.check_layout(text)
        counts = collections.Counter(text)
        accented = sum(n for c, n in counts.items() if c >= 0xA0)
        self.assertTrue(0.027 <= accented / len(text) <= 0.033, accented / len(text))
        self.assertTrue(set(text) <= set(range(0x20, 0x7F)) | set(LINE_END) | {0x93, 0x94} |
                        set(range(0xC0, 0x100)))
        # Windows quotation marks, each opening one closed before the next opens.
        quotes = bytes(c for c in text if c in (0x93, 0x94))
        self.assertGreater(len(quotes), 1000)
        self.assertTrue(re.fullmatch(rb"(\x93\x94)*\x93?", quotes))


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
