#!/usr/bin/env python3
"""Writes the compressed-stream fixtures of the base tests with Python's own zlib, so that our
inflate is checked against an encoder that shares none of our code.

    tools/make-base-fixtures.py [output folder]   (default: tests/fixtures/base)

Files: plain.txt (the text), plain.zlib (zlib stream, default level), plain.deflate (raw
deflate, level 9), plain-stored.deflate (raw deflate, level 0: stored blocks) and
plain-flushed.zlib (zlib stream written in pieces with full flushes between them).

Exit codes: 0 every file was written; 1 wrong usage (or a stream that does not read back).
"""
import os
import sys
import zlib

from script_args import check


def plain_text():
    lines = []
    for i in range(120):
        lines.append("%04d the quick brown fox jumps over the lazy dog %s\n" % (i, "x" * (i % 17)))
    lines.append("caf\u00e9 \u20ac \U0001F600\n")
    return "".join(lines).encode("utf-8")


def compress(data, level, wbits, pieces=1):
    c = zlib.compressobj(level, zlib.DEFLATED, wbits)
    out = b""
    step = (len(data) + pieces - 1) // pieces
    for at in range(0, len(data), step):
        out += c.compress(data[at:at + step])
        if pieces > 1:
            out += c.flush(zlib.Z_FULL_FLUSH)
    return out + c.flush()


def main():
    check(__doc__, sys.argv, 1)
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "tests", "fixtures", "base")
    os.makedirs(folder, exist_ok=True)
    data = plain_text()
    files = {
        "plain.txt": data,
        "plain.zlib": compress(data, -1, 15),
        "plain.deflate": compress(data, 9, -15),
        "plain-stored.deflate": compress(data, 0, -15),
        "plain-flushed.zlib": compress(data, 6, 15, pieces=4),
    }
    for name, body in files.items():
        if name != "plain.txt":
            wbits = 15 if name.endswith(".zlib") else -15
            assert zlib.decompress(body, wbits) == data, name
        with open(os.path.join(folder, name), "wb") as f:
            f.write(body)


if __name__ == "__main__":
    main()
