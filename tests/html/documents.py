"""The documents that the HTML checks convert with the real program, and the text a reader
should see in each.

Every document is one set of arguments applied to one input. The inputs hold only text that a
reader sees as it is: no control bytes 0x00-0x08 and no bytes 0x80-0x9F, which the program
replaces by visible markers. The inputs with markers are checked for validity only.
"""
import os
import re
import subprocess
import tempfile

# A title that is valid HTML text as it stands: '&' and '<' followed by a space are data, and
# the Latin-1 letters are raw bytes (the title is written without escaping).
LATIN1_TITLE = b"Caf\xe9 & cr\xe8me, 2 < 3 \xa3"

ALL_LATIN1 = bytes(range(0xA0, 0x100))

INPUTS = [
    ("empty", b""),
    ("markup", b'Price: 10 <EUR> & "tips" \'incl.\'\r\n'
               b"<b>not bold</b> &amp; &#38; &lt; a<b c>d <!-- no comment --> x&y;\r\n"
               b"<P> <BR> </BODY> <HTML>\r\n"),
    ("Latin-1 letters", ALL_LATIN1 + b"\r\n\r\n" + b" ".join(bytes([c]) for c in ALL_LATIN1)),
    ("blank-line runs", b"\n\n\nfirst\n\n\n\n\nsecond\r\n\r\n\r\n\r\nthird\nline\n\n"),
    ("white space", b"\ttabbed\x0bvertical\x0cform feed\rcarriage   spaces \t \r\n\r\n \n"),
    ("long lines", b" ".join(b"word%d" % n for n in range(2000)) + b"\r\n\r\n"
                   + b"x" * 5000 + b" " + b"\xe9" * 5000 + b"\r\n\r\n" + b"y" * 33000),
    ("end of text", b"shown\r\n\r\nalso shown\x1ahidden <P> & \xe9"),
]

# Bytes that the program copies into the document as they are and that are not characters of
# HTML 3.2: the controls that are neither markers nor white space, DEL, and the byte inside the
# marker of 0x80-0x9F. A document that holds one of them cannot be valid.
NOT_HTML = set(range(0x0E, 0x20)) | {0x7F} | set(range(0x80, 0xA0))

MARKER_INPUTS = [
    ("control markers", b"a\x01b\x00\r\n\x08\r\n\x02\r\nc"),
    ("every other byte", bytes(b for b in range(256) if b not in NOT_HTML | {0x1A})
                         + b"\x1a" + bytes(range(256))),
]

SAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples",
                      "sample.txt")

# (name, arguments, whether the document has a TITLE and so can be valid HTML 3.2)
ARGUMENTS = [
    ("no letters", [b"Notes"], True),
    ("no title", [], True),
    ("i", [b"-i", b"Notes"], True),
    ("t", [b"-t", LATIN1_TITLE], True),
    ("t, empty title", [b"-t"], True),
    ("d", [b"-d", b"Notes"], True),
    ("tid", [b"-tid", LATIN1_TITLE], True),
    # HTML 3.2 requires TITLE in HEAD; "h" leaves the whole HEAD out, so its documents are
    # invalid by design.
    ("h", [b"-h", b"Notes"], False),
    ("hit", [b"-hit", b"Notes"], False),
]


class Document:
    def __init__(self, name, arguments, text, has_title):
        self.name = name
        self.arguments = arguments
        self.input = text
        self.has_title = has_title
        self.path = None

    @property
    def letters(self):
        first = self.arguments[0] if self.arguments else b""
        return first[1:].decode() if first.startswith(b"-") else ""

    @property
    def title(self):
        """The title argument, as the program takes it."""
        if self.arguments and not self.arguments[0].startswith(b"-"):
            return self.arguments[0]
        return self.arguments[1] if len(self.arguments) > 1 else b""

    def seen_text(self):
        """The text of the input as a reader should see it, before white space is collapsed:
        the input's DOS text (carriage returns dropped, the byte 0x1A ends it) in Latin-1,
        after the title when it is written as a heading."""
        text = self.input.split(b"\x1a", 1)[0].replace(b"\r", b"")
        heading = self.title + b" " if "t" in self.letters else b""
        return (heading + text).decode("latin-1")


def documents(with_markers=False):
    with open(SAMPLE, "rb") as sample:
        inputs = INPUTS + [("sample", sample.read())]
    if with_markers:
        inputs += MARKER_INPUTS
    return [Document(f"{input_name}, {arguments_name}", arguments, text, has_title)
            for arguments_name, arguments, has_title in ARGUMENTS
            for input_name, text in inputs]


def convert(program, folder, with_markers=False):
    """Converts every document with the program into a file of its own in `folder`."""
    converted = documents(with_markers)
    for number, document in enumerate(converted):
        result = subprocess.run([program] + document.arguments, input=document.input,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
        if result.returncode != 0 or result.stderr:
            raise RuntimeError(f"{document.name}: exit status {result.returncode}, "
                               f"standard error {result.stderr!r}")
        document.path = os.path.join(folder, f"document{number:02d}.htm")
        with open(document.path, "wb") as output:
            output.write(result.stdout)
    return converted


WHITE_SPACE = re.compile("[\t\n\x0b\x0c\r \xa0]+")


def collapse(text):
    """Every run of white space, no-break spaces included, as one space; none at the ends."""
    return WHITE_SPACE.sub(" ", text).strip(" ")


def temporary_folder():
    return tempfile.TemporaryDirectory(prefix="quilix-html-")
