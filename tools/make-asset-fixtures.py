#!/usr/bin/env python3
"""Writes the small asset fixtures of tests/fixtures/assets/.

Zip archives come from zipfile, PNG files from zlib and struct, BMP files from struct, JPEG
files from cjpeg,
WAV from wave, AIFF by hand (struct), Ogg Vorbis from oggenc and MP3 from lame, so that the
readers under test are checked against writers that share none of their code.

Usage: tools/make-asset-fixtures.py [output folder]   (default: tests/fixtures/assets)
       tools/make-asset-fixtures.py --audio-matrix FOLDER
The second form writes only the decoding matrix that the audio engine tests make at run time:
tone-{mono,stereo}-{22050,44100,48000}.{wav,aiff,ogg,mp3}, one second each, the left (or only)
channel a 440 Hz sine of amplitude 12000, the right one a 660 Hz sine of amplitude 6000.

Exit codes: 0 every file was written; 1 wrong usage, or an encoder (cjpeg, oggenc, lame)
failed or is missing (the traceback names it).
"""
import io
import math
import os
import struct
import subprocess
import sys
import tempfile
import wave
import zipfile
import zlib

from script_args import check

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "tests", "fixtures", "assets")


def write(name, data):
    path = os.path.join(OUT, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


# --- zip archives -------------------------------------------------------------------------

FIXED_TIME = (2020, 1, 2, 3, 4, 6)


def zip_bytes(entries):
    """entries: (name, data or None for a directory entry, compression)."""
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w") as z:
        for name, data, method in entries:
            info = zipfile.ZipInfo(name, FIXED_TIME)
            if data is None:
                info.external_attr = 0o40775 << 16 | 0x10
                z.writestr(info, b"")
            else:
                info.compress_type = method
                info.external_attr = 0o644 << 16
                z.writestr(info, data)
    return buf.getvalue()


def make_zips():
    D, S = zipfile.ZIP_DEFLATED, zipfile.ZIP_STORED
    mixed = zip_bytes([
        ("Images/", None, S),
        ("Images/A.PNG", b"first upper-case entry", D),
        ("images/a.png", b"second entry, same name in lower case", D),
        ("Sounds/Hit.WAV", b"stored sound" * 10, S),
        ("\u00c4rger/Stra\u00dfe.TXT", "gr\u00fc\u00dfe".encode("utf-8"), D),
        ("readme.txt", b"read me", D),
        ("Empty.bin", b"", S),
    ])
    write("zip/mixed.zip", mixed)

    # Not a zip at all past its first bytes: a local header signature followed by noise.
    write("zip/corrupt.zip", b"PK\x03\x04" + bytes(range(60)))

    # A valid archive whose one entry has a flipped data byte: the CRC check fails on reading.
    good = zip_bytes([("data.txt", b"0123456789" * 5, S)])
    at = good.index(b"0123456789")
    bad = bytearray(good)
    bad[at + 3] ^= 0x20
    write("zip/badcrc.zip", bytes(bad))

    # An entry whose headers (local and central) declare a 3 GiB uncompressed size.
    big = bytearray(zip_bytes([("huge.bin", b"x" * 100, D), ("small.txt", b"ok", S)]))
    struct.pack_into("<I", big, 22, 3 * 1024 * 1024 * 1024)
    cd = big.index(b"PK\x01\x02")
    struct.pack_into("<I", big, cd + 24, 3 * 1024 * 1024 * 1024)
    write("zip/oversize.zip", bytes(big))

    # 100 deflated bytes whose headers declare 500 MB (below the entry limit): the reader must
    # grow its buffer with what really arrives instead of allocating what the header claims.
    liar = bytearray(zip_bytes([("liar.bin", b"x" * 100, D)]))
    struct.pack_into("<I", liar, 22, 500 * 1024 * 1024)
    cd = liar.index(b"PK\x01\x02")
    struct.pack_into("<I", liar, cd + 24, 500 * 1024 * 1024)
    write("zip/declares500mb.zip", bytes(liar))


# --- images -------------------------------------------------------------------------------

def png_bytes(width, height, rows, color_type=6):
    """rows: list of `height` byte strings, top row first (PNG order)."""
    def chunk(kind, payload):
        return (struct.pack(">I", len(payload)) + kind + payload +
                struct.pack(">I", zlib.crc32(kind + payload) & 0xFFFFFFFF))
    raw = b"".join(b"\x00" + r for r in rows)
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, color_type, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ppm_bytes(width, height, pixel):
    """pixel(x, y) -> (r, g, b) with y = 0 the top row."""
    body = bytes(c for y in range(height) for x in range(width) for c in pixel(x, y))
    return b"P6\n%d %d\n255\n" % (width, height) + body


def cjpeg(ppm, *options):
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in.ppm")
        with open(src, "wb") as f:
            f.write(ppm)
        return subprocess.run(["cjpeg", *options, src], check=True,
                              stdout=subprocess.PIPE).stdout


def make_images():
    # 3 x 2 RGBA: top row red, green, blue; bottom row white, black, half-transparent grey.
    top = bytes([255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255])
    bottom = bytes([255, 255, 255, 255, 0, 0, 0, 255, 128, 128, 128, 64])
    write("images/rgba-3x2.png", png_bytes(3, 2, [top, bottom]))
    # 8 x 8 opaque RGB, a checkerboard.
    rows = [bytes(c for x in range(8) for c in ((255, 255, 0) if (x + y) % 2 else (0, 0, 255)))
            for y in range(8)]
    write("images/rgb-8x8.png", png_bytes(8, 8, rows, color_type=2))
    # 8 x 8 opaque orange with a transparent 4 x 4 hole at columns and rows 2 to 5.
    rows = [bytes(c for x in range(8) for c in ((0, 0, 0, 0) if 2 <= x <= 5 and 2 <= y <= 5 else (255, 128, 0, 255)))
            for y in range(8)]
    write("images/hole-8x8.png", png_bytes(8, 8, rows))

    # JPEG: top half red, bottom half blue, so the row order shows through the compression.
    def halves(x, y, height):
        return (255, 0, 0) if y < height // 2 else (0, 0, 255)
    write("images/halves-24x16.jpg",
          cjpeg(ppm_bytes(24, 16, lambda x, y: halves(x, y, 16)), "-quality", "100", "-baseline"))
    write("images/halves-24x16-progressive.jpg",
          cjpeg(ppm_bytes(24, 16, lambda x, y: halves(x, y, 16)), "-quality", "100",
                "-progressive"))
    write("images/halves-8x8.jpg",
          cjpeg(ppm_bytes(8, 8, lambda x, y: halves(x, y, 8)), "-quality", "100"))
    # Arithmetic coding puts the frame under marker C9, which the size reader does not know.
    write("images/halves-8x8-arithmetic.jpg",
          cjpeg(ppm_bytes(8, 8, lambda x, y: halves(x, y, 8)), "-quality", "100", "-arithmetic"))


def bmp_bytes(width, rows, bpp, palette=None, top_down=False, compression=0, masks=None,
              v4=False):
    """rows: list of packed rows (without padding), top row first; written bottom-up unless
    top_down. palette: list of (r, g, b). masks: (r, g, b, a) for a V4 header."""
    height = len(rows)
    stride = (width * bpp + 31) // 32 * 4
    stored = rows if top_down else list(reversed(rows))
    pixels = b"".join(r + b"\x00" * (stride - len(r)) for r in stored)
    if compression == 1:  # 8-bit run-length: the reader refuses it, so any body will do
        pixels = b"\x02\x00\x00\x01"
    pal = b"".join(struct.pack("<BBBB", b_, g, r, 0) for r, g, b_ in (palette or []))
    info_size = 108 if v4 else 40
    info = struct.pack("<IiiHHIIiiII", info_size, width, -height if top_down else height, 1, bpp,
                       compression, len(pixels), 2835, 2835, len(palette or []), 0)
    if v4:
        info += struct.pack("<IIII", *masks) + b"BGRs" + b"\x00" * 48
    offset = 14 + len(info) + len(pal)
    head = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    return head + info + pal + pixels


def make_bmps():
    # 3 x 2, 24 bits, bottom-up: top row red, green, blue; bottom row white, black, grey.
    top = bytes([0, 0, 255, 0, 255, 0, 255, 0, 0])  # stored blue, green, red
    bottom = bytes([255, 255, 255, 0, 0, 0, 128, 128, 128])
    write("images/rgb24-3x2.bmp", bmp_bytes(3, [top, bottom], 24))
    # 5 x 3, 8 bits through a palette, top-down rows: row y holds palette index y + x.
    palette = [(10 * i, 20 * i, 30 * i) for i in range(8)]
    write("images/pal8-5x3-topdown.bmp",
          bmp_bytes(5, [bytes(y + x for x in range(5)) for y in range(3)], 8, palette, True))
    # 10 x 2, 1 bit: a top row alternating black and white, a white bottom row.
    write("images/mono-10x2.bmp",
          bmp_bytes(10, [bytes([0b01010101, 0b01000000]), bytes([0xFF, 0xC0])], 1,
                    [(0, 0, 0), (255, 255, 255)]))
    # 2 x 1, 32 bits with an alpha mask (V4 header): half-transparent red, opaque blue.
    write("images/argb32-2x1.bmp",
          bmp_bytes(2, [struct.pack("<II", 0x800000FF, 0xFFFF0000)], 32, compression=3,
                    masks=(0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000), v4=True))
    # Run-length compressed: refused.
    write("images/rle8-2x1.bmp", bmp_bytes(2, [bytes([1, 1])], 8, [(0, 0, 0), (9, 9, 9)],
                                           compression=1))


# --- audio --------------------------------------------------------------------------------

def tone(frames, channels, rate, freq=440.0):
    out = []
    for i in range(frames):
        v = int(12000 * math.sin(2 * math.pi * freq * i / rate))
        out.extend([v] * channels)
    return out


def wav_bytes(frames, channels, rate):
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(struct.pack("<%dh" % (frames * channels), *tone(frames, channels, rate)))
    return buf.getvalue()


def ieee_extended(value):
    """80-bit IEEE 754 extended, as AIFF stores its sample rate."""
    exponent = 16383 + 63
    mantissa = int(value)
    while mantissa and not mantissa & (1 << 63):
        mantissa <<= 1
        exponent -= 1
    return struct.pack(">HQ", exponent, mantissa)


def aiff_bytes(frames, channels, rate):
    samples = struct.pack(">%dh" % (frames * channels), *tone(frames, channels, rate))
    comm = struct.pack(">hIh", channels, frames, 16) + ieee_extended(rate)
    ssnd = struct.pack(">II", 0, 0) + samples
    body = (b"AIFF" + b"COMM" + struct.pack(">I", len(comm)) + comm +
            b"SSND" + struct.pack(">I", len(ssnd)) + ssnd)
    return b"FORM" + struct.pack(">I", len(body)) + body


def encode(tool_args, wav, suffix):
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in.wav")
        dst = os.path.join(tmp, "out" + suffix)
        with open(src, "wb") as f:
            f.write(wav)
        subprocess.run([*tool_args(src, dst)], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(dst, "rb") as f:
            return f.read()


def make_audio():
    write("audio/tone-mono-22050.wav", wav_bytes(11025, 1, 22050))        # 0.5 s
    write("audio/tone-stereo-11025.aiff", aiff_bytes(2756, 2, 11025))     # 0.25 s
    write("audio/tone-stereo-22050.ogg",
          encode(lambda s, d: ["oggenc", "-Q", "-q", "0", "--serial", "1", "-o", d, s],
                 wav_bytes(22050, 2, 22050), ".ogg"))                     # 1 s
    write("audio/tone-mono-24000.mp3",
          encode(lambda s, d: ["lame", "--quiet", "-b", "32", "--resample", "24", s, d],
                 wav_bytes(24000, 1, 24000), ".mp3"))                     # 1 s
    write("audio/short.wav", b"RIF")


def matrix_tone(frames, channels, rate):
    out = []
    for i in range(frames):
        out.append(int(12000 * math.sin(2 * math.pi * 440.0 * i / rate)))
        if channels == 2:
            out.append(int(6000 * math.sin(2 * math.pi * 660.0 * i / rate)))
    return out


def make_audio_matrix(folder):
    global OUT
    OUT = folder
    for channels, layout in ((1, "mono"), (2, "stereo")):
        for rate in (22050, 44100, 48000):
            samples = matrix_tone(rate, channels, rate)
            buf = io.BytesIO()
            with wave.open(buf, "wb") as w:
                w.setnchannels(channels)
                w.setsampwidth(2)
                w.setframerate(rate)
                w.writeframes(struct.pack("<%dh" % len(samples), *samples))
            wav = buf.getvalue()
            base = "tone-%s-%d" % (layout, rate)
            write(base + ".wav", wav)
            comm = struct.pack(">hIh", channels, rate, 16) + ieee_extended(rate)
            ssnd = struct.pack(">II", 0, 0) + struct.pack(">%dh" % len(samples), *samples)
            body = (b"AIFF" + b"COMM" + struct.pack(">I", len(comm)) + comm +
                    b"SSND" + struct.pack(">I", len(ssnd)) + ssnd)
            write(base + ".aiff", b"FORM" + struct.pack(">I", len(body)) + body)
            write(base + ".ogg",
                  encode(lambda s, d: ["oggenc", "-Q", "-q", "6", "--serial", "1", "-o", d, s],
                         wav, ".ogg"))
            khz = {22050: "22.05", 44100: "44.1", 48000: "48"}[rate]
            write(base + ".mp3",
                  encode(lambda s, d: ["lame", "--quiet", "-V", "0", "--resample", khz, s, d],
                         wav, ".mp3"))


def main():
    check(__doc__, sys.argv, 2, options=("--audio-matrix",))
    if "--audio-matrix" in sys.argv:
        if len(sys.argv) != 3 or sys.argv[1] != "--audio-matrix":
            sys.stderr.write("make-asset-fixtures.py: --audio-matrix needs a FOLDER (try --help)\n")
            sys.exit(1)
        make_audio_matrix(sys.argv[2])
        return
    if len(sys.argv) > 2:
        sys.stderr.write("make-asset-fixtures.py: too many arguments (try --help)\n")
        sys.exit(1)
    make_zips()
    make_images()
    make_bmps()
    make_audio()


if __name__ == "__main__":
    main()
