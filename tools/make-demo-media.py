#!/usr/bin/env python3
"""Draws the demo drama's pictures and synthesises its sounds.

    make-demo-media.py OUTPUT_DIR

Writes, below OUTPUT_DIR (the demo drama's folder, content/demo):

    art/<name>.png      backgrounds, characters, the lamp's flicker frames, particle sprites
    fx/<name>.json      the particle bundle and its sprite atlas
    sound/<name>.wav    music loops, an effect and a voice line (mono, 16-bit)

Everything is drawn from shapes and gradients and synthesised from tones, with no randomness
and no timestamps, so the same script always writes the same bytes (the rebuild test checks).
Pictures are stored bottom row last, as PNG files are; "y" below grows downwards.
"""
import json
import math
import os
import struct
import sys
import zlib

# --- writers -----------------------------------------------------------------------------------


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) in 0..255, y growing downwards."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(bytes(_clamp8(c) for c in pixel(x, y)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(
        b"IEND", b"")
    _write(path, data)


def write_wav(path, rate, samples):
    """samples: floats in -1..1, one channel, written as 16-bit PCM."""
    pcm = bytearray()
    for s in samples:
        pcm.extend(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))))
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * 2, 2, 16)
    data = (b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(pcm)) + b"WAVE" + b"fmt " +
            struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(pcm)) + bytes(pcm))
    _write(path, data)


def write_json(path, value):
    _write(path, (json.dumps(value, indent=2, sort_keys=False) + "\n").encode("utf-8"))


def _write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def _clamp8(v):
    return max(0, min(255, int(round(v))))


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def smooth(edge0, edge1, v):
    t = max(0.0, min(1.0, (v - edge0) / (edge1 - edge0)))
    return t * t * (3 - 2 * t)


# --- pictures ----------------------------------------------------------------------------------

W, H = 320, 180  # backgrounds are drawn small and shown over the whole 1280 x 720 scene


def pier(x, y):
    """Dusk over the sea: a warm sky, a dark band of water, the pier's planks at the bottom."""
    horizon = 112
    if y < horizon:
        return mix((40, 52, 110), (236, 150, 96), y / horizon) + (255,)
    if y < 150:
        shimmer = 10 * math.sin(x * 0.21 + y * 0.9)
        return (30 + shimmer, 60 + shimmer, 96 + shimmer, 255)
    plank = 18 if (x // 40) % 2 else 0
    return (92 + plank, 64 + plank, 44 + plank, 255)


def lamp_room(x, y):
    """The lamp room at night: deep blue walls and a round window with a pale glow."""
    d = math.hypot(x - 160, y - 70)
    glow = 1 - smooth(20, 70, d)
    base = mix((14, 18, 44), (34, 40, 70), y / H)
    window = (200, 214, 240) if d < 26 else None
    if window:
        return window + (255,)
    return mix(base, (120, 120, 90), glow * 0.6) + (255,)


def person(coat, skin=(232, 196, 160), eyes_closed=False):
    """A standing figure, 64 x 128: a round head over a coat that widens towards the hem."""

    def draw(x, y):
        inside_head = math.hypot(x - 32, y - 22) < 16
        if inside_head:
            eye = (y in (20, 21)) and (x in (26, 27, 37, 38))
            if eye and not eyes_closed:
                return (30, 24, 20, 255)
            if eyes_closed and y == 21 and 25 <= x <= 39 and x not in range(29, 35):
                return (90, 60, 50, 255)
            return skin + (255,)
        if 38 <= y < 124:
            half = 10 + (y - 38) * 0.24
            if abs(x - 31.5) <= half:
                shade = 0.85 if x > 31.5 else 1.0
                return tuple(c * shade for c in coat) + (255,)
        return (0, 0, 0, 0)

    return draw


def flame(phase):
    """One of three flicker frames of the lamp: a warm teardrop whose height breathes."""
    height = (34, 40, 30)[phase]

    def draw(x, y):
        cx, base_y = 16, 44
        dy = base_y - y
        if dy < 0 or dy > height:
            return (0, 0, 0, 0)
        half = 10 * math.sin(math.pi * dy / height) ** 0.8
        if abs(x - cx) > half:
            return (0, 0, 0, 0)
        t = dy / height
        return mix((255, 236, 160), (240, 110, 40), t) + (255,)

    return draw


def spark_atlas(x, y):
    """Two 16 x 16 particle sprites side by side: a soft round spark and a four-pointed star."""
    cell, lx, ly = x // 16, x % 16 - 7.5, y - 7.5
    if cell == 0:
        a = 1 - smooth(2, 7.5, math.hypot(lx, ly))
    else:
        a = max(1 - smooth(0.5, 2.5, abs(lx)) - smooth(1, 7.5, abs(ly)),
                1 - smooth(0.5, 2.5, abs(ly)) - smooth(1, 7.5, abs(lx)), 0)
    return (255, 255, 255, 255 * a)


def pictures(out):
    write_png(f"{out}/art/bg_pier.png", W, H, pier)
    write_png(f"{out}/art/bg_lamp_room.png", W, H, lamp_room)
    write_png(f"{out}/art/mara.png", 64, 128, person((150, 52, 48)))
    write_png(f"{out}/art/robin_open.png", 64, 128, person((52, 84, 140)))
    write_png(f"{out}/art/robin_blink.png", 64, 128, person((52, 84, 140), eyes_closed=True))
    for i in range(3):
        write_png(f"{out}/art/flame_{i}.png", 32, 48, flame(i))
    write_png(f"{out}/fx/sparks.png", 32, 16, spark_atlas)


# --- particles ---------------------------------------------------------------------------------


def particles(out):
    def frame(x):
        return {"frame": {"x": x, "y": 0, "w": 16, "h": 16}, "rotated": False,
                "spriteSourceSize": {"x": 0, "y": 0, "w": 16, "h": 16}, "pivot": {"x": 0.5, "y": 0.5}}

    write_json(f"{out}/fx/sparks_atlas.json", {
        "frames": {"spark": frame(0), "star": frame(16)},
        "meta": {"image": "sparks.png", "size": {"w": 32, "h": 16}},
    })
    # Sparks rising from the lamp: a small circle that keeps emitting warm dots which drift up,
    # shrink and fade, with a star now and then.
    def emitter(ident, name, sprite, every, count, speed, childs):
        return {
            "id": ident, "name": name,
            "core": {"type": "circle", "params": {"radius": 10}},
            "spawnFrequencyMin": every, "spawnFrequencyMax": every * 1.5,
            "spawnCountMin": count, "spawnCountMax": count,
            "infinite": True,
            "useGravity": True, "gravity": 0.03,
            "childs": childs,
            "particleSettings": {
                "componentType": 0, "componentID": sprite,
                "durationMin": 0.8, "durationMax": 1.4,
                "moveSpeedMin": speed, "moveSpeedMax": speed * 2,
                "useMotion": True, "useAlpha": True,
                "alphaStartMin": 1, "alphaStartMax": 1, "alphaEndMin": 0, "alphaEndMax": 0,
                "useTint": True, "tintStart": 0xFFE08A, "tintEnd": 0xF05A28,
                "useScale": True, "uniformScale": True,
                "scaleStartMin": 1, "scaleStartMax": 1.2, "scaleEndMin": 0.3, "scaleEndMax": 0.4,
                "blendMode": 1,
            },
        }

    write_json(f"{out}/fx/sparks.json", {
        "name": "sparks",
        "emitters": [emitter(1, "sparks", "spark", 0.05, 2, 0.6, [{"type": 0, "id": 2}]),
                     emitter(2, "stars", "star", 0.4, 1, 0.3, [])],
        "sequences": [],
    })


# --- sounds ------------------------------------------------------------------------------------

RATE = 22050


def tone_sum(seconds, partials, envelope):
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        v = sum(a * math.sin(2 * math.pi * f * t) for f, a in partials)
        out.append(v * envelope(t, seconds))
    return out


def loop_envelope(t, length):
    # A gentle swell that starts and ends at the same level, so the loop has no seam.
    return 0.75 + 0.25 * math.sin(2 * math.pi * t / length)


def bell_envelope(t, length):
    return math.exp(-5 * t) * min(1.0, t / 0.005)


def voice(seconds):
    """A short murmur: a low buzz whose pitch glides, shaped into three syllables."""
    n = int(seconds * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        pitch = 190 + 30 * math.sin(2 * math.pi * 0.7 * t)
        phase += 2 * math.pi * pitch / RATE
        buzz = sum(math.sin(k * phase) / k for k in range(1, 6))
        syllables = max(0.0, math.sin(math.pi * 3 * t / seconds)) ** 0.5
        out.append(0.3 * buzz * syllables)
    return out


def sounds(out):
    # Music: two chords, one per chapter (the drama cross-fades between them).
    write_wav(f"{out}/sound/music_pier.wav", RATE,
              tone_sum(4.0, [(220.0, 0.18), (277.18, 0.12), (329.63, 0.12)], loop_envelope))
    write_wav(f"{out}/sound/music_lamp.wav", RATE,
              tone_sum(4.0, [(196.0, 0.18), (246.94, 0.12), (293.66, 0.12)], loop_envelope))
    write_wav(f"{out}/sound/sfx_bell.wav", RATE,
              tone_sum(1.0, [(880.0, 0.5), (1760.0, 0.2), (2637.0, 0.1)], bell_envelope))
    write_wav(f"{out}/sound/voice_mara.wav", RATE, voice(1.5))


def main(argv):
    if len(argv) == 2 and argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return 0
    if len(argv) != 2:
        print("usage: make-demo-media.py OUTPUT_DIR", file=sys.stderr)
        return 1
    out = argv[1]
    pictures(out)
    particles(out)
    sounds(out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
