#!/usr/bin/env python3
"""Writes user data files from the documented layout, independently of the C++ writer:

    int32 compressed length | int32 length | int32 CRC-32 | raw deflate payload (little-endian)

    tools/make-userdata-fixtures.py

Output goes to tests/fixtures/userdata/ (committed); it takes no arguments.
Exit codes: 0 every file was written; 1 wrong usage.
"""
import os
import struct
import sys
import zlib

from script_args import check

OUT = os.path.join(os.path.dirname(__file__), "..", "tests", "fixtures", "userdata")


def raw_deflate(data: bytes) -> bytes:
    c = zlib.compressobj(6, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush()


def pack(data: bytes, length=None, crc=None) -> bytes:
    payload = raw_deflate(data)
    length = len(data) if length is None else length
    crc = zlib.crc32(data) if crc is None else crc
    return struct.pack("<iiI", len(payload), length, crc & 0xFFFFFFFF) + payload


def write(name: str, content: bytes) -> None:
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(content)


def main() -> None:
    check(__doc__, sys.argv, 0)
    os.makedirs(OUT, exist_ok=True)
    text = "Hello, story! こんにちは".encode("utf-8")
    write("hello.dat", pack(text))
    write("empty.dat", pack(b""))
    # The backup holds the previous good version.
    write("hello.dat.backup", pack(b"previous"))
    good = pack(text)
    # The checksum field altered.
    write("badcrc.dat", good[:8] + struct.pack("<I", (zlib.crc32(text) ^ 1) & 0xFFFFFFFF) + good[12:])
    write("badcrc.dat.backup", pack(b"backup of badcrc"))
    # Shorter than the header says.
    write("truncated.dat", good[:-3])
    write("truncated.dat.backup", pack(b"backup of truncated"))
    # The payload inflates to fewer bytes than the length field: zero padded before the check.
    short = b"abc"
    padded = short + b"\0" * 5
    write("padded.dat", pack(short, length=len(padded), crc=zlib.crc32(padded)))
    # The payload inflates to more bytes than the length field: invalid, even with a checksum
    # that matches the first `length` bytes.
    write("long.dat", pack(b"abcdef", length=3, crc=zlib.crc32(b"abc")))
    write("long.dat.backup", pack(b"backup of long"))
    # Not valid UTF-8: read as text, each bad sequence becomes U+FFFD.
    write("badutf8.dat", pack(b"a\xffb\xc3"))
    # A header claiming a huge length for a tiny payload.
    write("huge.dat", struct.pack("<iiI", 2, 0x7FFFFFF0, 0) + b"\x03\x00")
    write("negative.dat", struct.pack("<iiI", -1, 4, 0))


if __name__ == "__main__":
    main()
