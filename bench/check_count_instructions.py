#!/usr/bin/env python3
"""Checks count_instructions on x86-64 Linux against programs whose instructions are known:
minimal executables of a few instructions each, written here byte by byte, which end by
the exit system call without any library or loader."""

import argparse
import os
import struct
import subprocess
import sys
import tempfile
import unittest

COUNT_INSTRUCTIONS = None
LOAD_ADDRESS = 0x400000
ELF_HEADER_SIZE = 64
PROGRAM_HEADER_SIZE = 56
# The code follows the ELF header and its one program header.
CODE_OFFSET = ELF_HEADER_SIZE + PROGRAM_HEADER_SIZE
ENTRY = LOAD_ADDRESS + CODE_OFFSET
MOV_EDI = b"\xbf"  # mov edi, imm32
MOV_EAX = b"\xb8"  # mov eax, imm32
SYSCALL = b"\x0f\x05"
EXIT = 60
NOP = b"\x90"


def exit_with(status, nops=0):
    """The code of a program that runs `nops` nops and exits with `status`, and the
    address of each of its instructions."""
    instructions = [NOP] * nops + [MOV_EDI + struct.pack("<I", status),
                                   MOV_EAX + struct.pack("<I", EXIT), SYSCALL]
    addresses = []
    address = ENTRY
    for instruction in instructions:
        addresses.append(address)
        address += len(instruction)
    return b"".join(instructions), addresses


def executable(code):
    """A static x86-64 executable of one loadable segment that holds `code`."""
    size = CODE_OFFSET + len(code)
    header = (b"\x7fELF\x02\x01\x01" + bytes(9)
              + struct.pack("<HHIQQQIHHHHHH", 2, 0x3E, 1, ENTRY, ELF_HEADER_SIZE, 0, 0,
                            ELF_HEADER_SIZE, PROGRAM_HEADER_SIZE, 1, 0, 0, 0))
    assert len(header) == ELF_HEADER_SIZE
    segment = struct.pack("<IIQQQQQQ", 1, 5, 0, LOAD_ADDRESS, LOAD_ADDRESS, size, size, 0x1000)
    assert len(segment) == PROGRAM_HEADER_SIZE
    return header + segment + code


class CountInstructions(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.addCleanup(self.directory.cleanup)

    def run_counted(self, code, *options):
        program = os.path.join(self.directory.name, "program")
        with open(program, "wb") as f:
            f.write(executable(code))
        os.chmod(program, 0o755)
        out = os.path.join(self.directory.name, "count")
        done = subprocess.run([COUNT_INSTRUCTIONS, *options, out, program], timeout=60)
        with open(out) as f:
            lines = f.read().splitlines()
        return done.returncode, lines

    def test_counts_every_instruction_the_last_one_too(self):
        for nops in [0, 1, 1000]:
            with self.subTest(nops=nops):
                code, _ = exit_with(7, nops)
                status, lines = self.run_counted(code)
                self.assertEqual(status, 7)
                self.assertEqual(lines, [f"instructions {nops + 3}"])

    def test_by_address(self):
        code, addresses = exit_with(0, 2)
        status, lines = self.run_counted(code, "--by-address")
        self.assertEqual(status, 0)
        self.assertEqual(lines[0], "instructions 5")
        self.assertEqual(sorted(lines[1:]), sorted(f"{address:x} 1" for address in addresses))

    def test_a_command_that_cannot_run(self):
        out = os.path.join(self.directory.name, "count")
        missing = os.path.join(self.directory.name, "missing")
        done = subprocess.run([COUNT_INSTRUCTIONS, out, missing], stderr=subprocess.PIPE,
                              timeout=60)
        self.assertEqual(done.returncode, 127)
        self.assertIn(b"missing", done.stderr)


def main():
    global COUNT_INSTRUCTIONS
    parser = argparse.ArgumentParser()
    parser.add_argument("--count-instructions", required=True)
    options, rest = parser.parse_known_args()
    COUNT_INSTRUCTIONS = options.count_instructions
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()
