#!/usr/bin/env python3
"""A document that holds the raw bytes 0x80 to 0x9F, inside their [!UNSUPPORTED: N X]
markers, served over loopback by the README's line for Python's http.server (on a free port
instead of 8000), which labels it Content-Type: text/html; charset=ISO-8859-1, and opened in
headless Chromium: every marker
must show whole, its byte as one character and its closing bracket after it. Browsers read
the ISO-8859-1 label as windows-1252, so 0x93 shows as a left double quote, and the five
bytes that code page leaves out (0x81, 0x8D, 0x8F, 0x90, 0x9D) as the control characters of
their own numbers.

Without a character set a browser guesses one from the bytes, file by file; a guess such
as Shift_JIS takes each raw byte with the bracket after it for one character, and the
markers break. The header leaves nothing to guess.

Exits with 77 (skipped) when Chromium is missing.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import urllib.request
from pathlib import Path

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
import faithful  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from checklist import Failure, failure_of, report  # noqa: E402

SKIPPED = 77
CONTENT_TYPE = "text/html; charset=ISO-8859-1"
RAW = range(0x80, 0xA0)
# A line of Windows text for each raw byte, with Latin-1 letters and markup around it.
TEXT = b"".join(b"Caf\xe9 %d: <%c> & more\r\n" % (byte, byte) for byte in RAW)


def shown(byte):
    """The character a browser shows for `byte` in a document labelled ISO-8859-1."""
    try:
        return bytes([byte]).decode("cp1252")
    except UnicodeDecodeError:
        return chr(byte)


README = Path(__file__).resolve().parents[2] / "README.md"
SERVER_LINE = re.compile(r"^ *python3 -c '(import http\.server.*)'$", re.M)
SERVES = "h.test(h.SimpleHTTPRequestHandler)"
LISTENING = re.compile(rb"port (\d+)")


def readme_server():
    """The Python code of the README's server line, to serve on a free loopback port."""
    found = SERVER_LINE.findall(README.read_text(encoding="utf-8"))
    if len(found) != 1 or SERVES not in found[0]:
        raise Failure(f"the README has no one http.server line that ends in {SERVES}")
    return found[0].replace(SERVES, "h.test(h.SimpleHTTPRequestHandler, port=0, "
                                     "bind='127.0.0.1')")


def start_server(folder):
    """The README's server on `folder`, and its URL."""
    server = subprocess.Popen([sys.executable, "-u", "-c", readme_server()], cwd=folder,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    listening = LISTENING.search(server.stdout.readline())
    if not listening:
        server.kill()
        server.wait()
        raise Failure("the README's server did not say where it listens")
    return server, f"http://127.0.0.1:{listening.group(1).decode()}"


def check_header(url):
    with urllib.request.urlopen(url, timeout=30) as response:
        label = response.headers["Content-Type"]
    if label != CONTENT_TYPE:
        raise Failure(f"the server labelled the document {label!r}")


def check_markers(browser, url):
    body = faithful.seen_by_reader(faithful.dump_dom(browser, url))["body"]
    broken = [byte for byte in RAW if f"[!UNSUPPORTED: {byte} {shown(byte)}]" not in body]
    if broken:
        first = broken[0]
        at = body.find(f"[!UNSUPPORTED: {first} ")
        raise Failure(f"{len(broken)} markers do not show whole, the first of byte {first}: "
                      f"{body[at:at + 24]!r}" if at >= 0 else f"no marker of byte {first}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    options = parser.parse_args()
    browser = faithful.chromium()
    if browser is None:
        print("SKIPPED: chromium is not installed (Debian: chromium)")
        return SKIPPED

    with tempfile.TemporaryDirectory(prefix="quilix-charset-") as folder:
        with open(os.path.join(folder, "raw.htm"), "wb") as page:
            subprocess.run([options.program, "-t", "Raw bytes"], input=TEXT, stdout=page,
                           check=True, timeout=60)
        try:
            server, address = start_server(folder)
        except Failure as failure:
            return report([("the README's server starts", failure)])
        try:
            url = address + "/raw.htm"
            return report([
                (f"the README's server sends {CONTENT_TYPE}", failure_of(check_header, url)),
                ("every marker of 0x80 to 0x9F shows whole in Chromium",
                 failure_of(check_markers, browser, url)),
            ])
        finally:
            server.kill()
            server.wait()


if __name__ == "__main__":
    sys.exit(main())
