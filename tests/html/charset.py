#!/usr/bin/env python3
"""A document that holds the raw bytes 0x80 to 0x9F, inside their [!UNSUPPORTED: N X]
markers, served over loopback as a web server set up as the README says serves it
(Content-Type: text/html; charset=ISO-8859-1) and opened in headless Chromium: every marker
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
import functools
import http.server
import os
import subprocess
import sys
import tempfile
import threading
import urllib.request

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


class Handler(http.server.SimpleHTTPRequestHandler):
    """Serves the folder with .htm as the README's server settings label it."""
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".htm": CONTENT_TYPE})

    def log_message(self, *arguments):
        pass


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
        server = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), functools.partial(Handler, directory=folder))
        threading.Thread(target=server.serve_forever, daemon=True).start()
        try:
            url = f"http://127.0.0.1:{server.server_address[1]}/raw.htm"
            return report([
                (f"the server sends {CONTENT_TYPE}", failure_of(check_header, url)),
                ("every marker of 0x80 to 0x9F shows whole in Chromium",
                 failure_of(check_markers, browser, url)),
            ])
        finally:
            server.shutdown()
            server.server_close()


if __name__ == "__main__":
    sys.exit(main())
