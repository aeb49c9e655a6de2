#!/usr/bin/env python3
"""Writes the video clips of tests/fixtures/video/ with the ffmpeg command line, from its
built-in test sources, so that the player under test is checked against clips it did not make.

- count-1280x720.mp4: 20 pictures at 10 per second of the RGB test pattern (red, green and blue
  bands from top to bottom, each going from black on the left to full on the right, the value
  being x * 256 / width), with a white 64 x 64 square whose left edge is at 64 x the picture's
  index, 40 rows from the top; a 440 Hz sine, stereo AAC at 48 kHz.
- bars-1280x718.mp4: 3 pictures of the pattern at 1280 x 718 (a height that is not a multiple
  of 16), no sound.
- alpha-side-256x128.mp4: 3 pictures; on the left half the 128 x 128 pattern, on the right half
  its matte: black (transparent) on the matte's left half, white (opaque) on its right half.
- small.mkv: 5 pictures of the 64 x 64 pattern in a Matroska file, no sound.

Usage: tools/make-video-fixtures.py [output folder]   (default: tests/fixtures/video)
Prints each clip's name and size. Exit codes: 0 every clip was written; 1 wrong usage, or
ffmpeg failed or is missing (its message and the traceback say which).
"""
import os
import subprocess
import sys

from script_args import check

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "tests", "fixtures", "video")

# No encoder or muxer banner, no creation time: the same ffmpeg writes the same bytes.
COMMON = ["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-bitexact"]
X264 = ["-c:v", "libx264", "-preset", "veryfast", "-crf", "18", "-g", "10", "-pix_fmt", "yuv420p",
        "-flags:v", "+bitexact", "-x264-params", "threads=1"]


def run(args, name):
    path = os.path.join(OUT, name)
    subprocess.run(COMMON + args + ["-map_metadata", "-1", "-fflags", "+bitexact", path],
                   check=True)
    print(f"{name}: {os.path.getsize(path)} bytes")


def main():
    check(__doc__, sys.argv, 1)
    os.makedirs(OUT, exist_ok=True)
    run(["-f", "lavfi", "-i", "rgbtestsrc=size=1280x720:rate=10:duration=2",
         "-f", "lavfi", "-i", "color=white:size=64x64:rate=10:duration=2",
         "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=2",
         "-filter_complex", "[0][1]overlay=x='64*round(t*10)':y=40:eval=frame[v]",
         "-map", "[v]", "-map", "2", *X264,
         "-c:a", "aac", "-ac", "2", "-b:a", "64k", "-movflags", "+faststart"],
        "count-1280x720.mp4")
    run(["-f", "lavfi", "-i", "rgbtestsrc=size=1280x718:rate=10:duration=0.3", *X264,
         "-movflags", "+faststart"], "bars-1280x718.mp4")
    run(["-f", "lavfi", "-i", "rgbtestsrc=size=128x128:rate=10:duration=0.3",
         "-f", "lavfi", "-i", "color=black:size=128x128:rate=10:duration=0.3",
         "-f", "lavfi", "-i", "color=white:size=64x128:rate=10:duration=0.3",
         "-filter_complex", "[1][2]overlay=x=64:y=0[matte];[0][matte]hstack[v]",
         "-map", "[v]", *X264, "-movflags", "+faststart"], "alpha-side-256x128.mp4")
    run(["-f", "lavfi", "-i", "rgbtestsrc=size=64x64:rate=10:duration=0.5", *X264],
        "small.mkv")


if __name__ == "__main__":
    main()
