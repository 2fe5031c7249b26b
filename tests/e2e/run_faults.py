#!/usr/bin/env python3
"""Fault paths of the built quilix: standard streams that cannot be written or read, a reader
that goes away, and a slow reader that takes the output in small pieces.

Every failure must end the run with status 2 and exactly one line on standard error, and
must end it promptly even when the input never ends; a slow reader must get exactly the bytes
of a normal run.
"""
import errno
import fcntl
import os
import re
import resource
import signal
import subprocess
import sys
import tempfile
import threading

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from checklist import program_command, report  # noqa: E402

# A run that does not end within this time is taken to hang; no case needs more than a
# fraction of it.
HANG_SECONDS = 60

STAMP = re.compile(rb"\d{2,3}-\d{2}-\d{2} \d{2}:\d{2}\.\d{2}")

# Text with entities, escapes, markers, blank lines and long lines.
SAMPLE = (b"Caf\xe9 cr\xe8me & <cr\xeape>, \"nicely\" \x93said\x94 \x01 and so on\r\n" * 7
          + b"x" * 90 + b"\r\n\r\n")


class Failure(Exception):
    pass


def strerror(code, emulated):
    """The reason the program gives for `code`; any text under an emulator."""
    return None if emulated else os.strerror(code).encode()


def expect_failure(status, stderr, words, reason=None):
    """Status 2 and exactly one line on standard error, naming the stream and the reason."""
    if status != 2:
        raise Failure(f"exit status {status}, expected 2 (standard error {stderr!r})")
    lines = stderr.splitlines()
    prefix = b"quilix: " + words + b": "
    if len(lines) != 1 or not lines[0].startswith(prefix) or len(lines[0]) == len(prefix):
        raise Failure(f"standard error {stderr!r}, expected one line on {words!r}")
    if reason is not None and lines[0] != prefix + reason:
        raise Failure(f"standard error {stderr!r}, expected the reason {reason!r}")


def feed_endlessly(pipe):
    """Writes text into `pipe` until the reader goes away."""
    block = SAMPLE * (65536 // len(SAMPLE) + 1)
    try:
        while True:
            pipe.write(block)
    except (BrokenPipeError, ValueError, OSError):
        pass
    finally:
        try:
            pipe.close()
        except OSError:
            pass


def start(command, arguments, stdout, stdin=subprocess.PIPE, **options):
    return subprocess.Popen(command + arguments, stdin=stdin, stdout=stdout,
                            stderr=subprocess.PIPE, **options)


def finish(process):
    """Waits for the end of the run; a run that goes on is a hang."""
    try:
        _, stderr = process.communicate(timeout=HANG_SECONDS)
    except subprocess.TimeoutExpired:
        process.kill()
        process.communicate()
        raise Failure(f"still running after {HANG_SECONDS} s: the run does not stop")
    return process.returncode, stderr


def run(command, arguments, stdin=b"", **options):
    return subprocess.run(command + arguments, input=stdin, capture_output=True,
                          timeout=HANG_SECONDS, **options)


def closing(stream):
    """A shell command that runs the program with `stream` ("<&-", ">&-", "2>&-") closed."""
    return ["sh", "-c", f'exec "$@" {stream}', "sh"]


def check_full_disk(command, emulated):
    reason = strerror(errno.ENOSPC, emulated)
    for arguments, text in [(["Notes"], b"text"), (["-?"], b""), (["-Tei"], SAMPLE * 1000)]:
        with open("/dev/full", "wb") as full:
            result = subprocess.run(command + arguments, input=text, stdout=full,
                                    stderr=subprocess.PIPE, timeout=HANG_SECONDS)
        expect_failure(result.returncode, result.stderr, b"cannot write standard output",
                       reason)


def check_full_disk_endless_input(command, emulated):
    """The run stops at the failed write instead of reading on."""
    with open("/dev/full", "wb") as full:
        process = start(command, ["-t", "Notes"], stdout=full)
    threading.Thread(target=feed_endlessly, args=(process.stdin,), daemon=True).start()
    process.stdin = None
    status, stderr = finish(process)
    expect_failure(status, stderr, b"cannot write standard output",
                   strerror(errno.ENOSPC, emulated))


def check_file_size_limit(command, emulated):
    """Output to a file that reaches the size limit: a write error, not the signal that ends
    a process by default; the file keeps all it could take."""
    if emulated:
        return  # the limit and its signal reach the emulator, not the program
    arguments = ["-sdt", "Notes"]
    normal = run(command, arguments, SAMPLE * 100)
    limit = 10000
    if len(normal.stdout) <= limit:
        raise Failure("the normal run is too short for the limit")
    with tempfile.TemporaryFile() as output:
        soft, hard = resource.getrlimit(resource.RLIMIT_FSIZE)
        # The child inherits the limit when it starts; this process keeps its own.
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, hard))
        try:
            process = start(command, arguments, stdout=output)
        finally:
            resource.setrlimit(resource.RLIMIT_FSIZE, (soft, hard))
        try:
            process.stdin.write(SAMPLE * 100)
            process.stdin.close()
        except BrokenPipeError:
            pass
        process.stdin = None
        status, stderr = finish(process)
        output.seek(0)
        written = output.read()
    expect_failure(status, stderr, b"cannot write standard output",
                   strerror(errno.EFBIG, emulated))
    if written != normal.stdout[:limit]:
        raise Failure(f"{len(written)} bytes in the file, expected the first {limit} of a run")


def check_closed_output(command, emulated):
    for arguments in [["Notes"], ["-?"]]:
        result = run(closing(">&-") + command, arguments, b"text")
        expect_failure(result.returncode, result.stderr, b"cannot write standard output",
                       strerror(errno.EBADF, emulated))


def check_closed_error_stream(command, emulated):
    """With nowhere to report, a failure still gives status 2."""
    del emulated
    result = run(closing(">/dev/full 2>&-") + command, ["Notes"], b"text")
    if result.returncode != 2:
        raise Failure(f"exit status {result.returncode}, expected 2")


def check_unreadable_input(command, emulated):
    """A directory or a closed stream as input: the document so far, but never complete."""
    directory = os.open("/", os.O_RDONLY)
    try:
        in_directory = subprocess.run(command + ["Notes"], stdin=directory, capture_output=True,
                                      timeout=HANG_SECONDS)
    finally:
        os.close(directory)
    in_closed = run(closing("<&-") + command, ["Notes"])
    for result, code in [(in_directory, errno.EISDIR), (in_closed, errno.EBADF)]:
        expect_failure(result.returncode, result.stderr, b"cannot read standard input",
                       strerror(code, emulated))
        document = result.stdout
        if not document.startswith(b"<!DOCTYPE") or not document.endswith(b" -->\r\n"):
            raise Failure(f"the opening is not all there: {document[-80:]!r}")
        if b"Raw file generated" in document or b"</HTML>" in document:
            raise Failure("a document cut short by a read error looks complete")


def check_both_streams_fail(command, emulated):
    """The write failure is the one reported."""
    directory = os.open("/", os.O_RDONLY)
    try:
        with open("/dev/full", "wb") as full:
            result = subprocess.run(command + ["Notes"], stdin=directory, stdout=full,
                                    stderr=subprocess.PIPE, timeout=HANG_SECONDS)
    finally:
        os.close(directory)
    expect_failure(result.returncode, result.stderr, b"cannot write standard output",
                   strerror(errno.ENOSPC, emulated))


def check_reader_gone_before_start(command, emulated):
    read_end, write_end = os.pipe()
    os.close(read_end)
    try:
        result = subprocess.run(command + ["Notes"], input=b"text", stdout=write_end,
                                stderr=subprocess.PIPE, timeout=HANG_SECONDS)
    finally:
        os.close(write_end)
    expect_failure(result.returncode, result.stderr, b"cannot write standard output",
                   strerror(errno.EPIPE, emulated))


def check_reader_goes_away(command, emulated):
    """The reader of an endless conversion takes a little and closes the pipe."""
    for letters in ["-t", "-Te"]:
        process = start(command, [letters, "Notes"], stdout=subprocess.PIPE)
        threading.Thread(target=feed_endlessly, args=(process.stdin,), daemon=True).start()
        process.stdin = None
        taken = 0
        while taken < 200000:
            piece = process.stdout.read1(65536)
            if not piece:
                raise Failure("the output ended while the input goes on")
            taken += len(piece)
        process.stdout.close()
        process.stdout = None
        status, stderr = finish(process)
        expect_failure(status, stderr, b"cannot write standard output",
                       strerror(errno.EPIPE, emulated))


def write_calls(pid):
    """The number of write calls process `pid` made, where the system counts them."""
    try:
        with open(f"/proc/{pid}/io", "rb") as io:
            for line in io:
                if line.startswith(b"syscw:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def check_slow_reader(command, emulated):
    """A small pipe, a reader taking small pieces, and the writer stopped and continued now
    and then, which breaks its blocking writes into short ones: no byte is lost or doubled.
    Natively the count of write calls shows that some writes were indeed cut short; an
    emulator makes write calls of its own, so there the count proves nothing."""
    text = SAMPLE * 3000
    with tempfile.TemporaryFile() as source:
        source.write(text)
        source.seek(0)
        expected = subprocess.run(command + ["-t", "Notes"], stdin=source, capture_output=True,
                                  timeout=HANG_SECONDS)
        if expected.returncode != 0 or expected.stderr:
            raise Failure(f"the normal run failed: {expected.returncode} {expected.stderr!r}")

        source.seek(0)
        read_end, write_end = os.pipe()
        if hasattr(fcntl, "F_SETPIPE_SZ"):
            fcntl.fcntl(read_end, fcntl.F_SETPIPE_SZ, 4096)
        process = start(command, ["-t", "Notes"], stdout=write_end, stdin=source)
        os.close(write_end)
        received = bytearray()
        pieces = 0
        with os.fdopen(read_end, "rb", buffering=0) as pipe:
            while True:
                piece = pipe.read(1000)
                if not piece:
                    break
                received += piece
                pieces += 1
                # The process is not reaped before waitid below, so its id stays its own.
                if pieces % 8 == 0:
                    os.kill(process.pid, signal.SIGSTOP)
                    os.kill(process.pid, signal.SIGCONT)
        # Count the writes before the process is reaped.
        os.waitid(os.P_PID, process.pid, os.WEXITED | os.WNOWAIT)
        writes = None if emulated else write_calls(process.pid)
        status, stderr = finish(process)
    if status != 0 or stderr:
        raise Failure(f"exit status {status}, standard error {stderr!r}")
    if STAMP.sub(b"STAMP", bytes(received)) != STAMP.sub(b"STAMP", expected.stdout):
        raise Failure(f"{len(received)} bytes received, {len(expected.stdout)} expected, "
                      "or the bytes differ")
    # Each full buffer of output takes one write unless a write comes back short.
    blocks = len(expected.stdout) // 65536 + 1
    if writes is not None and writes <= blocks:
        raise Failure(f"{writes} writes for {blocks} blocks: no write was cut short")


CHECKS = [
    ("standard output is a full disk", check_full_disk),
    ("a full disk with endless input", check_full_disk_endless_input),
    ("standard output reaches the file size limit", check_file_size_limit),
    ("standard output is closed", check_closed_output),
    ("standard error is closed too", check_closed_error_stream),
    ("standard input is a directory or closed", check_unreadable_input),
    ("both streams fail", check_both_streams_fail),
    ("the reader is gone before the start", check_reader_gone_before_start),
    ("the reader goes away during an endless run", check_reader_goes_away),
    ("a slow reader with short writes", check_slow_reader),
]


def main():
    program, command = program_command()
    emulated = command[0] != program

    return report((name, failure_of(check, command, emulated)) for name, check in CHECKS)


def failure_of(check, command, emulated):
    try:
        check(command, emulated)
    except (Failure, subprocess.TimeoutExpired) as failure:
        return failure
    return None


if __name__ == "__main__":
    sys.exit(main())
