#!/usr/bin/env python3
"""Validates the program's documents against the HTML 3.2 DTD with OpenSP's onsgmls.

Every document that has a TITLE must pass `onsgmls -s -wall` without a single message: no
error and not even one of the warnings that -wall turns on. A document made with "h" has no
HEAD and so no TITLE, which HTML 3.2 requires: it must fail, and pass once a HEAD with a
TITLE is put in after the HTML start tag, which shows that the missing TITLE is its only
fault.

Exits with 77 (skipped) when onsgmls or a file the catalog names is missing.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
import documents  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from checklist import report  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
CATALOG = os.path.join(HERE, "catalog")
SKIPPED = 77


def missing_tools():
    if shutil.which("onsgmls") is None:
        return "onsgmls is not installed (Debian: opensp)"
    with open(CATALOG, encoding="ascii") as catalog:
        text = re.sub(r"--.*?--", "", catalog.read(), flags=re.S)
    for path in re.findall(r'"(/[^"]+)"', text):
        if not os.path.exists(path):
            return f"{path} is missing (Debian: w3c-sgml-lib)"
    return None


def onsgmls(path):
    """The messages of `onsgmls -s -wall` for one document, with the project's catalog only."""
    env = dict(os.environ,
               SGML_CATALOG_FILES="",
               # Bytes are Latin-1 characters; the declaration says which of them are allowed.
               SP_CHARSET_FIXED="YES", SP_ENCODING="ISO-8859-1")
    result = subprocess.run(["onsgmls", "-s", "-wall", "-c", CATALOG, path],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env, timeout=120)
    messages = "\n".join(result.stderr.decode("latin-1").splitlines()[:20])
    if result.returncode != 0 and not messages:
        messages = f"exit status {result.returncode}"
    return messages


def with_head(path):
    """A copy of the document with a HEAD and a TITLE after the HTML start tag."""
    with open(path, "rb") as document:
        text = document.read()
    fixed = text.replace(b"<HTML>\r\n", b"<HTML>\r\n<HEAD><TITLE>x</TITLE></HEAD>\r\n", 1)
    if fixed == text:
        raise RuntimeError("no HTML start tag")
    fixed_path = path[:-4] + "-head.htm"
    with open(fixed_path, "wb") as document:
        document.write(fixed)
    return fixed_path


def check(document):
    """The reason the document fails the check, or None."""
    messages = onsgmls(document.path)
    if document.has_title:
        return messages or None
    if not messages:
        return "valid without a TITLE"
    messages = onsgmls(with_head(document.path))
    return f"invalid with a TITLE put in:\n{messages}" if messages else None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    options = parser.parse_args()
    reason = missing_tools()
    if reason:
        print(f"SKIPPED: {reason}")
        return SKIPPED

    with documents.temporary_folder() as folder:
        converted = documents.convert(options.program, folder, with_markers=True)
        return report((document.name, check(document)) for document in converted)


if __name__ == "__main__":
    sys.exit(main())
