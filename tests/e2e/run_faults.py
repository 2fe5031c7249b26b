#!/usr/bin/env python3
"""Fault paths of the built quilix: standard streams that cannot be written or read, a reader
that goes away, an end of text on a pipe that stays open, a slow reader that takes the output
in small pieces, and streams left non-blocking.

Every failure must end the run with status 2 and exactly one line on standard error, and
must end it promptly even when the input never ends. A reader that goes away ends the run
quietly, as it ends other filters: by SIGPIPE, or with status 2 where that signal is
ignored. A slow reader and non-blocking streams must give exactly the bytes of a normal run.

A check, or the part of one, that cannot be made where the program runs (under an emulator)
is reported as SKIPPED with the reason, and the script then ends with status 77, which the
test takes for skipped.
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
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from checklist import Failure, failure_of, program_command, report  # noqa: E402

# A run that does not end within this time is taken to hang; no case needs more than a
# fraction of it.
HANG_SECONDS = 60
# The program's output buffer is 384 KiB, and from a file it is written out once the next
# claim of room (at most 241,792 bytes, for 4,096 bytes of input) no longer fits: every write
# but the last hands over more than the difference.
FULL_WRITE = 384 * 1024 - 241792
# A writer that pauses: the run must act on what it has by then, within this time (an
# emulator's is longer).
PAUSED_SECONDS = 1.0
PAUSED_SECONDS_EMULATED = 10.0

STAMP = re.compile(rb"\d{2,3}-\d{2}-\d{2} \d{2}:\d{2}\.\d{2}")

# Text with entities, escapes, markers, blank lines and long lines.
SAMPLE = (b"Caf\xe9 cr\xe8me & <cr\xeape>, \"nicely\" \x93said\x94 \x01 and so on\r\n" * 7
          + b"x" * 90 + b"\r\n\r\n")


SKIPPED = 77


class Skipped(Exception):
    """A check, or part of one, that cannot be made here; the reason is its text."""


OUTPUT = b"cannot write standard output"
INPUT = b"cannot read standard input"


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


def redirecting(redirections):
    """A shell command that runs the program with the shell's `redirections` ("<&-",
    ">/dev/full", ...) applied to its streams."""
    return ["sh", "-c", f'exec "$@" {redirections}', "sh"]


def normal_run(command, arguments, text):
    """The output of a run on `text` through ordinary streams."""
    result = run(command, arguments, text)
    if result.returncode != 0 or result.stderr:
        raise Failure(f"the normal run failed: {result.returncode} {result.stderr!r}")
    return result.stdout


def expect_document(received, expected):
    """The bytes of a normal run, time stamps aside."""
    if STAMP.sub(b"STAMP", bytes(received)) != STAMP.sub(b"STAMP", expected):
        raise Failure(f"{len(received)} bytes received, {len(expected)} expected, "
                      "or the bytes differ")


def expect_success(status, stderr):
    if status != 0 or stderr:
        raise Failure(f"exit status {status}, standard error {stderr!r}")


# Runs on streams that the shell's redirections make unusable: (name, redirections,
# arguments, standard input, the stream named on standard error, the reason).
STREAM_FAILURES = [
    ("standard output is a full disk", ">/dev/full", ["Notes"], b"text", OUTPUT, errno.ENOSPC),
    ("the usage screen to a full disk", ">/dev/full", ["-?"], b"", OUTPUT, errno.ENOSPC),
    ("many buffers to a full disk", ">/dev/full", ["-Tei"], SAMPLE * 1000, OUTPUT,
     errno.ENOSPC),
    ("standard output is closed", ">&-", ["Notes"], b"text", OUTPUT, errno.EBADF),
    ("the usage screen to a closed output", ">&-", ["-?"], b"text", OUTPUT, errno.EBADF),
    ("standard input is a directory", "</", ["Notes"], b"", INPUT, errno.EISDIR),
    ("standard input is closed", "<&-", ["Notes"], b"", INPUT, errno.EBADF),
    ("both streams fail: the write is reported", "</ >/dev/full", ["Notes"], b"", OUTPUT,
     errno.ENOSPC),
]


def check_stream_failure(command, emulated, case):
    """One run of STREAM_FAILURES: status 2 and one line on the stream that failed. A
    document cut short by a read error has the opening, but never looks complete."""
    _, redirections, arguments, text, stream, code = case
    result = run(redirecting(redirections) + command, arguments, text)
    expect_failure(result.returncode, result.stderr, stream, strerror(code, emulated))
    if stream == INPUT:
        document = result.stdout
        if not document.startswith(b"<!DOCTYPE") or not document.endswith(b" -->\r\n"):
            raise Failure(f"the opening is not all there: {document[-80:]!r}")
        if b"Raw file generated" in document or b"</HTML>" in document:
            raise Failure("a document cut short by a read error looks complete")


def check_full_disk_endless_input(command, emulated):
    """The run stops at the failed write instead of reading on."""
    with open("/dev/full", "wb") as full:
        process = start(command, ["-t", "Notes"], stdout=full)
    threading.Thread(target=feed_endlessly, args=(process.stdin,), daemon=True).start()
    process.stdin = None
    status, stderr = finish(process)
    expect_failure(status, stderr, b"cannot write standard output",
                   strerror(errno.ENOSPC, emulated))


def check_file_size_limit(command, emulated, windows):
    """Output to a file that reaches the size limit: a write error, not the signal that ends
    a process by default; the file keeps all it could take. Under qemu the program gets the
    signal and the failed write as natively. Under wine the signal goes to wine, and a
    Windows program, which has no signals, cannot ignore it as the Linux program does: the
    check ignores it on the program's behalf, and the write fails as where there is no such
    signal."""
    ignore = (lambda: signal.signal(signal.SIGXFSZ, signal.SIG_IGN)) if windows else None
    arguments = ["-sdt", "Notes"]
    normal = normal_run(command, arguments, SAMPLE * 100)
    limit = 10000
    if len(normal) <= limit:
        raise Failure("the normal run is too short for the limit")
    with tempfile.TemporaryFile() as output:
        soft, hard = resource.getrlimit(resource.RLIMIT_FSIZE)
        # The child inherits the limit when it starts; this process keeps its own.
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, hard))
        try:
            process = start(command, arguments, stdout=output, preexec_fn=ignore)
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
    if written != normal[:limit]:
        raise Failure(f"{len(written)} bytes in the file, expected the first {limit} of a run")


def check_closed_error_stream(command):
    """With nowhere to report, a failure still gives status 2."""
    result = run(redirecting(">/dev/full 2>&-") + command, ["Notes"], b"text")
    if result.returncode != 2:
        raise Failure(f"exit status {result.returncode}, expected 2")


def ignore_sigpipe():
    signal.signal(signal.SIGPIPE, signal.SIG_IGN)


# How whoever starts the program leaves SIGPIPE: at its default, as a shell does (and as
# subprocess sets it), or ignored.
SIGPIPE_DISPOSITIONS = [("SIGPIPE at its default", None), ("SIGPIPE ignored", ignore_sigpipe)]


def expect_quiet_end(status, stderr, sigpipe_ignored, windows):
    """A reader that went away: nothing on standard error, and the end by SIGPIPE where that
    signal is at its default, status 2 where it is ignored or where there are no signals (a
    Windows program)."""
    if stderr:
        raise Failure(f"standard error holds {stderr!r}")
    expected = 2 if sigpipe_ignored or windows else -signal.SIGPIPE
    if status != expected:
        raise Failure(f"exit status {status}, expected {expected}")


def check_reader_gone_before_start(command, windows, disposition):
    read_end, write_end = os.pipe()
    os.close(read_end)
    try:
        result = subprocess.run(command + ["Notes"], input=b"text", stdout=write_end,
                                stderr=subprocess.PIPE, timeout=HANG_SECONDS,
                                preexec_fn=disposition)
    finally:
        os.close(write_end)
    expect_quiet_end(result.returncode, result.stderr, disposition is not None, windows)


def check_reader_goes_away(command, windows, disposition):
    """The reader of an endless conversion takes a little and closes the pipe."""
    for letters in ["-t", "-Te"]:
        process = start(command, [letters, "Notes"], stdout=subprocess.PIPE,
                        preexec_fn=disposition)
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
        expect_quiet_end(status, stderr, disposition is not None, windows)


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


def check_end_of_text_with_input_open(command):
    """Text that ends with 0x1A, on a pipe its writer keeps open: the run ends at once, with
    the document of the text before it, and reads nothing further."""
    expected = normal_run(command, ["-t", "Notes"], SAMPLE)
    process = start(command, ["-t", "Notes"], stdout=subprocess.PIPE)
    try:
        process.stdin.write(SAMPLE + b"\x1a" + SAMPLE)
        process.stdin.flush()
        try:
            process.wait(timeout=HANG_SECONDS)
        except subprocess.TimeoutExpired:
            process.kill()
            raise Failure(f"still running after {HANG_SECONDS} s, waiting for input after "
                          "the end of text")
    finally:
        process.stdin.close()
        received, stderr = process.stdout.read(), process.stderr.read()
        process.wait()
    expect_success(process.returncode, stderr)
    expect_document(received, expected)


def emulator_writes(command):
    """How many write calls the command makes beyond the program's own, from a run whose
    program writes once; None where the system does not count them."""
    with tempfile.TemporaryFile() as output:
        process = start(command, ["-T"], stdout=output)
        process.stdin.write(b"x")
        process.stdin.close()
        process.stdin = None
        os.waitid(os.P_PID, process.pid, os.WEXITED | os.WNOWAIT)
        writes = write_calls(process.pid)
        finish(process)
    return None if writes is None else writes - 1


def check_slow_reader(command, emulated):
    """A small pipe, a reader taking small pieces, and the writer stopped and continued now
    and then, which breaks its blocking writes into short ones: no byte is lost or doubled.
    The count of write calls shows that some writes were indeed cut short. Natively it is
    the program's own, less the few of a sanitizer's runtime, which do not grow with the
    text; under an emulator only where it makes no write calls besides (qemu, but not wine),
    and the check is skipped in part elsewhere."""
    extra = emulator_writes(command)
    text = SAMPLE * 3000
    expected = normal_run(command, ["-t", "Notes"], text)
    with tempfile.TemporaryFile() as source:
        source.write(text)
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
                # Near the end it is left alone: it may be exiting, and the leak checker of
                # a sanitizer build, which traces it then, hangs if it is stopped. Until the
                # pipe's last bytes are read, it is still blocked in a write.
                if pieces % 8 == 0 and len(received) < len(expected) - 65536:
                    os.kill(process.pid, signal.SIGSTOP)
                    os.kill(process.pid, signal.SIGCONT)
        # Count the writes before the process is reaped.
        os.waitid(os.P_PID, process.pid, os.WEXITED | os.WNOWAIT)
        writes = write_calls(process.pid)
        status, stderr = finish(process)
    expect_success(status, stderr)
    expect_document(received, expected)
    if writes is None:
        raise Skipped("the bytes are right, but this system counts no write calls, so "
                      "whether any write was cut short is not known")
    if emulated and extra != 0:
        raise Skipped(f"the bytes are right, but the command makes {extra} write calls of "
                      "its own besides the program's, so whether any write was cut short is "
                      "not known")
    writes -= extra
    # Unless a write comes back short, every write but the last hands over more than
    # FULL_WRITE bytes.
    most = len(expected) // FULL_WRITE + 1
    if writes is not None and writes <= most:
        raise Failure(f"{writes} writes, at most {most} without short ones: none was cut short")


def check_nonblocking_output(command):
    """Standard output left non-blocking, and a reader that starts late and falls behind:
    the program waits for room in the pipe instead of failing."""
    text = SAMPLE * 3000
    expected = normal_run(command, ["-t", "Notes"], text)
    with tempfile.TemporaryFile() as source:
        source.write(text)
        source.seek(0)
        read_end, write_end = os.pipe()
        os.set_blocking(write_end, False)
        process = start(command, ["-t", "Notes"], stdout=write_end, stdin=source)
        os.close(write_end)
        received = bytearray()
        with os.fdopen(read_end, "rb", buffering=0) as pipe:
            time.sleep(0.2)  # the pipe fills while nobody reads
            while piece := pipe.read(4096):
                received += piece
                if len(received) % 65536 < 4096:
                    time.sleep(0.01)
        status, stderr = finish(process)
    expect_success(status, stderr)
    expect_document(received, expected)


def check_nonblocking_input(command):
    """Standard input left non-blocking, and the text arriving in pieces with pauses: the
    program waits for more instead of failing."""
    text = SAMPLE * 200
    expected = normal_run(command, ["-t", "Notes"], text)
    read_end, write_end = os.pipe()
    os.set_blocking(read_end, False)
    with tempfile.TemporaryFile() as output:
        process = start(command, ["-t", "Notes"], stdout=output, stdin=read_end)
        os.close(read_end)
        piece = len(text) // 8 + 1
        try:
            with os.fdopen(write_end, "wb", buffering=0) as pipe:
                for at in range(0, len(text), piece):
                    time.sleep(0.05)
                    pipe.write(text[at:at + piece])
        except BrokenPipeError:
            pass  # the program ended early, which its status tells
        status, stderr = finish(process)
        output.seek(0)
        received = output.read()
    expect_success(status, stderr)
    expect_document(received, expected)


PLAIN = b"Plain text, line after line, and no byte that takes more room.\r\n"


def paused_writer(process, size, text=SAMPLE):
    """Sends `size` bytes of `text`, repeated, into the program's input and keeps the pipe
    open: the writer pauses. Returns a function that ends the pause by closing the pipe."""
    block = (text * (size // len(text) + 1))[:size]
    try:
        process.stdin.write(block)
        process.stdin.flush()
    except (BrokenPipeError, OSError):
        pass  # the program ended already, which its status tells

    def close():
        try:
            process.stdin.close()
        except OSError:
            pass
        process.stdin = None
    return close


def wait_within(process, seconds, what):
    try:
        process.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        raise Failure(f"still running {seconds} s after {what}, while the writer pauses")


def check_paused_writer_failing_output(command, emulated, windows):
    """A writer that sends 300 KB and pauses, into an output that fails: a full disk, and a
    reader that went away with SIGPIPE at its default and ignored. The run ends at once,
    not when the writer closes its end."""
    seconds = PAUSED_SECONDS_EMULATED if emulated else PAUSED_SECONDS
    for how, disposition in [("a full disk", None)] + SIGPIPE_DISPOSITIONS:
        if how == "a full disk":
            output = open("/dev/full", "wb")
        else:
            read_end, write_end = os.pipe()
            os.close(read_end)
            output = os.fdopen(write_end, "wb")
        try:
            process = start(command, ["-T"], stdout=output, preexec_fn=disposition)
        finally:
            output.close()
        # Plain text: its document is smaller than the output buffer, which only a write
        # before the next read hands over.
        close = paused_writer(process, 300_000, PLAIN)
        try:
            wait_within(process, seconds, f"the output failed ({how})")
        finally:
            close()
            status, stderr = finish(process)
        if how == "a full disk":
            expect_failure(status, stderr, OUTPUT, strerror(errno.ENOSPC, emulated))
        else:
            expect_quiet_end(status, stderr, disposition is not None, windows)


def check_paused_writer_live_reader(command, emulated):
    """A writer that sends some text and pauses: the reader sees the converted text (the
    opening and the body up to the pause) while the writer is paused, and the whole document
    once it closes its end."""
    seconds = PAUSED_SECONDS_EMULATED if emulated else PAUSED_SECONDS
    text = SAMPLE * 20
    expected = normal_run(command, ["-t", "Notes"], text)
    process = start(command, ["-t", "Notes"], stdout=subprocess.PIPE)
    close = paused_writer(process, len(text))
    received = bytearray()
    body_end = expected.rfind(b"\r\n<P>\r\n<TT>")
    deadline = time.monotonic() + seconds
    try:
        os.set_blocking(process.stdout.fileno(), False)
        while len(received) < body_end and time.monotonic() < deadline:
            try:
                piece = os.read(process.stdout.fileno(), 65536)
            except BlockingIOError:
                time.sleep(0.01)
                continue
            if not piece:
                break
            received += piece
        if len(received) < body_end:
            raise Failure(f"{len(received)} of the {body_end} bytes before the trailer "
                          f"arrived within {seconds} s while the writer pauses")
        os.set_blocking(process.stdout.fileno(), True)
    finally:
        close()
    rest, stderr = process.communicate(timeout=HANG_SECONDS)
    received += rest
    expect_success(process.returncode, stderr)
    expect_document(received, expected)


def checks(command, emulated, windows):
    """Every check as (name, function of no arguments)."""
    listed = [(case[0], lambda c=case: check_stream_failure(command, emulated, c))
              for case in STREAM_FAILURES]
    listed += [
        ("a full disk with endless input", lambda: check_full_disk_endless_input(command,
                                                                                 emulated)),
        ("standard output reaches the file size limit",
         lambda: check_file_size_limit(command, emulated, windows)),
        ("standard error is closed too", lambda: check_closed_error_stream(command)),
    ]
    for how, disposition in SIGPIPE_DISPOSITIONS:
        listed += [
            (f"the reader is gone before the start ({how})",
             lambda d=disposition: check_reader_gone_before_start(command, windows, d)),
            (f"the reader goes away during an endless run ({how})",
             lambda d=disposition: check_reader_goes_away(command, windows, d)),
        ]
    listed += [
        ("the end of text on a pipe that stays open",
         lambda: check_end_of_text_with_input_open(command)),
        ("a slow reader with short writes", lambda: check_slow_reader(command, emulated)),
        ("standard output left non-blocking", lambda: check_nonblocking_output(command)),
        ("standard input left non-blocking", lambda: check_nonblocking_input(command)),
        ("a paused writer and a failing output",
         lambda: check_paused_writer_failing_output(command, emulated, windows)),
        ("a paused writer and a live reader",
         lambda: check_paused_writer_live_reader(command, emulated)),
    ]
    return listed


def main():
    program, command = program_command()
    emulated = command[0] != program
    windows = program.lower().endswith(".exe")
    results, skipped = [], []
    for name, check in checks(command, emulated, windows):
        try:
            results.append((name, failure_of(check)))
        except Skipped as reason:
            skipped.append(name)
            print(f"SKIPPED {name}: {reason}")
    status = report(results)
    if skipped:
        print(f"{len(skipped)} skipped")
    return SKIPPED if status == 0 and skipped else status


if __name__ == "__main__":
    sys.exit(main())
