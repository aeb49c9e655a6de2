#!/usr/bin/env python3
"""Binary object images ("TBSD"): an independent writer and dumper.

Written from the byte layout in docs/binary-object-format.md with the standard library only,
so that the C++ reader and writer are checked against code that shares nothing with them.

  tbsd.py dump FILE          print the untyped reading of an image as JSON (exit 2 if damaged)
  tbsd.py fixtures DIR       write the test fixtures into DIR
  tbsd.py bombs DIR          write the three size-bomb images into DIR (made at test time)
  tbsd.py -h, --help         this text

The JSON has the layout of tbsd-dump's (see tbsd-dump --help), so the two compare byte for
byte. Exit codes: 0 done; 1 wrong usage; 2 the image is damaged (the message says how).

Sections: values, writer, reader, JSON output, fixtures, command line.
"""

import math
import os
import struct
import sys
import zlib

MAGIC = b"TBSD"
TAG_INT, TAG_FLOAT, TAG_STRING, TAG_POOLED, TAG_LIST, TAG_DICT, TAG_RESERVED, TAG_NULL = range(248, 256)
MAX_TYPES = 127
MAX_DEPTH = 1000
MAX_BODY = 32 * 1024 * 1024


# ---------------------------------------------------------------- values
# Python values map onto tags: None -> Null, bool/int -> Int, float -> Float, str -> String
# (pooled when it occurs more than once), list -> List, Dict -> Dictionary, Obj -> object.

class Obj:
    """An instance of a stored class: its full type name and its members in stored order."""

    def __init__(self, type_name, members):
        self.type_name = type_name
        self.members = list(members)  # [(name, value)]


class Dict:
    """A dictionary as its entries in order: [(key, value)]."""

    def __init__(self, entries):
        self.entries = list(entries)


def text(s):
    data = s.encode("utf-8")
    return varint(len(data)) + data


def varint(n):
    out = bytearray()
    n &= 0xFFFFFFFF
    while n >= 0x80:
        out.append((n & 0x7F) | 0x80)
        n >>= 7
    out.append(n)
    return bytes(out)


def i32(n):
    return struct.pack("<i", n)


# ---------------------------------------------------------------- writer

class Writer:
    def __init__(self, extra_types=(), pool=None):
        self.types = {}  # name -> (index, members)
        self.counts = {}  # str -> count, in first-counted order
        for name, members in extra_types:
            self._type(name, members)
        self.fixed_pool = pool

    def _type(self, name, members):
        if name not in self.types:
            self.types[name] = (len(self.types), list(members))
        elif self.types[name][1] != list(members):
            raise ValueError("members of %s differ between instances" % name)
        return self.types[name][0]

    def count(self, v):
        if v is None or isinstance(v, (bool, int, float)):
            return
        if isinstance(v, str):
            self.counts[v] = self.counts.get(v, 0) + 1
        elif isinstance(v, list):
            for e in v:
                self.count(e)
        elif isinstance(v, Dict):
            for k, e in v.entries:
                self.count(k)
                self.count(e)
        elif isinstance(v, Obj):
            self._type(v.type_name, [m for m, _ in v.members])
            for _, e in v.members:
                self.count(e)
        else:
            raise TypeError("cannot write %r" % (v,))

    def body(self, root):
        self.count(root)
        if self.fixed_pool is not None:
            pool = list(self.fixed_pool)
        else:
            pool = [s for s, c in self.counts.items() if c > 1]
        self.pool_index = {}
        for i, s in enumerate(pool):
            self.pool_index.setdefault(s, i)
        self.pool_size = len(pool)
        out = bytearray(i32(len(self.types)))
        for name, (_, members) in sorted(self.types.items(), key=lambda kv: kv[1][0]):
            out += text(name)
            out.append(len(members))
            for m in members:
                out += text(m)
        out += i32(len(pool))
        for s in pool:
            out += text(s)
        self.value(out, root)
        return bytes(out)

    def pool_ref(self, i):
        if self.pool_size < 256:
            return bytes([i])
        if self.pool_size <= 65535:
            return struct.pack("<H", i)
        return struct.pack("<i", i)

    def value(self, out, v):
        if v is None:
            out.append(TAG_NULL)
        elif isinstance(v, bool):
            out.append(TAG_INT)
            out += i32(1 if v else 0)
        elif isinstance(v, int):
            out.append(TAG_INT)
            out += i32(v)
        elif isinstance(v, float):
            out.append(TAG_FLOAT)
            out += struct.pack("<f", v)
        elif isinstance(v, str):
            if v in self.pool_index:
                out.append(TAG_POOLED)
                out += self.pool_ref(self.pool_index[v])
            else:
                out.append(TAG_STRING)
                out += text(v)
        elif isinstance(v, list):
            out.append(TAG_LIST)
            out += i32(len(v))
            for e in v:
                self.value(out, e)
        elif isinstance(v, Dict):
            out.append(TAG_DICT)
            out += i32(len(v.entries))
            for k, e in v.entries:
                self.value(out, k)
                self.value(out, e)
        elif isinstance(v, Obj):
            index, members = self.types[v.type_name]
            out.append(index)
            for _, e in v.members:
                self.value(out, e)


def body(root, **kw):
    return Writer(**kw).body(root)


def image(body_bytes, version=2, compression=1, crc=None, length=None):
    """Wraps a body in the header. Compression values other than 0, 1, 2 keep the body as is."""
    if version == 1:
        return MAGIC + bytes([1]) + body_bytes
    if compression == 1:
        payload = zlib.compress(body_bytes)
    elif compression == 2:
        c = zlib.compressobj(wbits=-15)
        payload = c.compress(body_bytes) + c.flush()
    else:
        payload = body_bytes
    if crc is None:
        crc = zlib.crc32(body_bytes)
    if length is None:
        length = len(body_bytes)
    return (MAGIC + bytes([version, compression & 0xFF]) + i32(length)
            + struct.pack("<I", crc & 0xFFFFFFFF) + payload)


# ---------------------------------------------------------------- reader (untyped)

class Damaged(Exception):
    pass


class Reader:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def take(self, n):
        if n < 0 or n > len(self.data) - self.pos:
            raise Damaged("unexpected end of data")
        b = self.data[self.pos:self.pos + n]
        self.pos += n
        return b

    def u8(self):
        return self.take(1)[0]

    def i32(self):
        return struct.unpack("<i", self.take(4))[0]

    def count(self, min_bytes_each):
        n = self.i32()
        if n < 0:
            raise Damaged("negative count")
        if n * min_bytes_each > len(self.data) - self.pos:
            raise Damaged("unexpected end of data")
        return n

    def varint(self):
        result = 0
        for shift in range(0, 35, 7):
            b = self.u8()
            if shift == 28 and b > 0x0F:
                raise Damaged("bad 7-bit length")
            result |= (b & 0x7F) << shift
            if not b & 0x80:
                if result >= 1 << 31:
                    raise Damaged("negative length")
                return result
        raise Damaged("bad 7-bit length")

    def text(self):
        return self.take(self.varint()).decode("utf-8", errors="replace")


def unwrap(data):
    """The body of an image, or Damaged with the reader's error text."""
    if len(data) < 8 or data[:4] != MAGIC:
        raise Damaged("unsupported format")
    version = data[4]
    if version == 0 or version > 2:
        raise Damaged("unsupported version %d" % version)
    if version == 1:
        return data[5:]
    if len(data) < 14:
        raise Damaged("unexpected end of data")
    compression = data[5]
    rest = data[14:]
    if compression == 0:
        return rest
    if compression not in (1, 2):
        raise Damaged("unsupported compression %d" % compression)
    try:
        d = zlib.decompressobj(wbits=15 if compression == 1 else -15)
        out = d.decompress(rest, MAX_BODY + 1)
        if len(out) > MAX_BODY or not d.eof:
            raise zlib.error("incomplete or too large")
        return out
    except zlib.error:
        raise Damaged("unable to decompress data")


class Untyped:
    """A dictionary value: entries [(key, value)], a later equal key replacing an earlier one."""

    def __init__(self):
        self.entries = []


def key_identity(k):
    """Equal for equal scalar keys (NaN equals NaN, 0.0 equals -0.0); None for containers."""
    if k is None:
        return ("n",)
    if isinstance(k, int):
        return ("i", k)
    if isinstance(k, float):
        return ("f", "nan" if math.isnan(k) else k + 0.0)
    if isinstance(k, str):
        return ("s", k)
    return None


def read_image(data):
    r = Reader(unwrap(bytes(data)))
    ntypes = r.i32()
    if ntypes < 0:
        raise Damaged("negative count")
    if ntypes > MAX_TYPES:
        raise Damaged("unimplemented extended types %d > 127\n" % ntypes)
    types = []
    for _ in range(ntypes):
        name = r.text()
        members = [r.text() for _ in range(r.u8())]
        types.append((name, members))
    pool = [r.text() for _ in range(r.count(1))]
    width = 1 if len(pool) < 256 else (2 if len(pool) <= 65535 else 4)

    def value(depth):
        if depth > MAX_DEPTH:
            raise Damaged("nesting too deep")
        tag = r.u8()
        if tag < len(types):
            name, members = types[tag]
            obj = {"$type": name}
            for m in members:
                obj[m] = value(depth + 1)
            return obj
        if tag == TAG_INT:
            return r.i32()
        if tag == TAG_FLOAT:
            return struct.unpack("<f", r.take(4))[0]
        if tag == TAG_STRING:
            return r.text()
        if tag == TAG_POOLED:
            raw = r.take(width)
            i = int.from_bytes(raw, "little", signed=False)
            if i >= len(pool):
                raise Damaged("pool index out of range")
            return pool[i]
        if tag == TAG_LIST:
            return [value(depth + 1) for _ in range(r.count(1))]
        if tag == TAG_DICT:
            d = Untyped()
            index = {}
            for _ in range(r.count(2)):
                k = value(depth + 1)
                v = value(depth + 1)
                ident = key_identity(k)
                if ident is not None and ident in index:
                    i = index[ident]
                    d.entries[i] = (d.entries[i][0], v)
                    continue
                if ident is not None:
                    index[ident] = len(d.entries)
                d.entries.append((k, v))
            return d
        return None

    return value(0)


# ---------------------------------------------------------------- JSON output
# One layout shared with tbsd-dump: two-space indent, members in stored order, floats in the
# shortest %g form that reads back to the same single, always with '.' or an exponent.

def json_string(s):
    out = ['"']
    for ch in s:
        o = ord(ch)
        if ch == '"':
            out.append('\\"')
        elif ch == "\\":
            out.append("\\\\")
        elif ch == "\b":
            out.append("\\b")
        elif ch == "\f":
            out.append("\\f")
        elif ch == "\n":
            out.append("\\n")
        elif ch == "\r":
            out.append("\\r")
        elif ch == "\t":
            out.append("\\t")
        elif o < 0x20:
            out.append("\\u%04x" % o)
        else:
            out.append(ch)
    out.append('"')
    return "".join(out)


def to_f32(x):
    try:
        return struct.unpack("<f", struct.pack("<f", x))[0]
    except OverflowError:
        return math.copysign(math.inf, x)


def json_float(x):
    if math.isnan(x):
        return "NaN"
    if math.isinf(x):
        return "Infinity" if x > 0 else "-Infinity"
    for p in range(1, 10):
        s = "%.*g" % (p, x)
        if to_f32(float(s)) == x:
            break
    if not any(c in s for c in ".eE"):
        s += ".0"
    return s


def to_json(v, indent=0):
    pad = "  " * (indent + 1)
    end = "  " * indent
    if v is None:
        return "null"
    if isinstance(v, int):
        return str(v)
    if isinstance(v, float):
        return json_float(v)
    if isinstance(v, str):
        return json_string(v)
    if isinstance(v, list):
        if not v:
            return "[]"
        return "[\n" + ",\n".join(pad + to_json(e, indent + 1) for e in v) + "\n" + end + "]"
    if isinstance(v, dict):
        items = [pad + json_string(k) + ": " + to_json(e, indent + 1) for k, e in v.items()]
        return "{\n" + ",\n".join(items) + "\n" + end + "}"
    if isinstance(v, Untyped):
        return to_json({"$dict": [[k, e] for k, e in v.entries]}, indent)
    raise TypeError(repr(v))


# ---------------------------------------------------------------- fixtures

CMD = "Corvanta.Player.Commands."
CHAPTER = "Corvanta.Player.Chapter"
STATE = "Corvanta.Player.Chapter+CommandState"


def jump(id_, next_id, start):
    return Obj(CMD + "Jump", [("id", id_), ("nextID", next_id), ("startTime", start)])


def state(id_, commands):
    return Obj(STATE, [("commands", commands), ("id", id_)])


def chapter(id_, states):
    return Obj(CHAPTER, [("id", id_), ("states", states)])


def drama(prefix, orientation):
    def chap(i):
        return Obj(prefix + "+Chapter", [
            ("assets", ["bg/room.png", "bgm/theme.ogg"]),
            ("id", "chapter-%d" % i),
            ("modules", Dict([("Scene2D", "c%d/scene.bin" % i)])),
            ("path", "c%d/chapter.bin" % i)])
    ep = Obj(prefix + "+Episode", [
        ("chapters", [chap(1), chap(2)]), ("id", "episode-1"), ("name", "First"),
        ("thumbnail", "ep1.png")])
    return Obj(prefix, [
        ("defaultPlayerName", "Ann"), ("episodes", [ep]), ("id", "drama-1"), ("lang", "en"),
        ("orientation", orientation), ("package", "demo")])


def scene(prefix, width, height):
    return Obj(prefix, [
        ("descriptions", [Obj("Corvanta.Player.Scene2D.NodeDescription", [("id", "hero")])]),
        ("height", height),
        ("layers", [Obj("Corvanta.Player.Scene2D.LayerDescription",
                        [("influence", 0.5), ("name", "back")])]),
        ("width", width)])


NODES = "Corvanta.Player.Scene2DNodes."


def transform_node(id_, x, y, scale, children):
    return Obj(NODES + "TransformNode+Description", [
        ("children", children), ("id", id_), ("scale", scale), ("x", x), ("y", y)])


def anchor_node(id_, layer, x, y, scale):
    return Obj(NODES + "AnchorNode+Description", [
        ("id", id_), ("layer", layer), ("scale", scale), ("x", x), ("y", y)])


def text_node(id_, layer, text_, font_size):
    return Obj(NODES + "TextNode+Description", [
        ("a", 1.0), ("alignment", 0), ("b", 0.0), ("fontSize", font_size), ("g", 0.5),
        ("id", id_), ("layer", layer), ("r", 1.0), ("text", text_), ("variable", None)])


def scene_tree():
    """A scene of two layers and a description tree of group, anchor and text nodes; one
    description of a class no node type knows, and a second root description."""
    stage = transform_node("stage", 100.0, 50.0, 2.0, [
        anchor_node("mark", "back", 10.0, 20.0, 1.5),
        transform_node("group", -5.0, 0.0, 1.0, [text_node("caption", "front", "Hello", 16)]),
        Obj("Corvanta.Tests.Gone", [("id", "gone")]),
        transform_node("empty", 0.0, 0.0, 1.0, None)])
    other = transform_node("other", 0.0, 0.0, 1.0, [anchor_node("spot", "front", 1.0, 2.0, 1.0)])
    layer = "Corvanta.Player.Scene2D.LayerDescription"
    return Obj("Corvanta.Player.Drama.Scene2DData", [
        ("descriptions", [stage, other]),
        ("height", 1080),
        ("layers", [Obj(layer, [("influence", 0.5), ("name", "back")]),
                    Obj(layer, [("influence", 1.0), ("name", "front")])]),
        ("width", 1920)])


def scene_nodes():
    """One description of each picture and structure node kind, most of them sparse: members
    that are absent keep their defaults when read."""
    image = Obj(NODES + "ImageNode+Description", [("id", "pic"), ("layer", "front"), ("path", "bg.png")])
    scroll = Obj(NODES + "ImageScrollNode+Description", [("blendMode", 6), ("id", "sky"), ("speedx", 0.5)])
    frame = NODES + "SequenceNode+Frame"
    sequence = Obj(NODES + "SequenceNode+Description", [
        ("frames", [Obj(frame, [("delay", 0.25), ("node", image)]),
                    Obj(frame, [("delay", 0.5), ("node", None)])]),
        ("id", "flip"), ("loop", 0)])
    variants = Obj(NODES + "VariantsNode+Description", [
        ("id", "mood"), ("name", "feeling"), ("values", Dict([("happy", image), ("sad", scroll)]))])
    breath = Obj(NODES + "Legacy.BreathNode+Description", [
        ("heightmap", "h.png"), ("id", "breathe"), ("target", "pic"), ("weightRX", 2.0)])
    alpha = Obj(NODES + "Legacy.CameraAlphaNode+Description", [
        ("id", "fade"), ("scaleTo", 2.0), ("targets", ["pic", "sky"])])
    return Obj("Corvanta.Player.Drama.Scene2DData", [
        ("descriptions", [image, scroll, sequence, variants, breath, alpha]),
        ("height", 1080), ("width", 1920)])


def fixtures():
    """name -> image bytes."""
    f = {}
    ex = jump("x", "x", 0.5)
    f["jump_example.tbsd"] = image(body(ex), compression=0)
    simple = chapter("c1", [state("s1", [jump("j1", "s2", 0.25)]), state("s2", [])])
    f["chapter_zlib.tbsd"] = image(body(simple), compression=1)
    f["chapter_deflate.tbsd"] = image(body(simple), compression=2)
    f["version1.tbsd"] = image(body(simple), version=1)
    f["wrong_magic.tbsd"] = b"TBSX" + image(body(simple))[4:]
    f["short.tbsd"] = b"TBSD\x02\x00\x00"
    f["version3.tbsd"] = image(body(simple), version=3)
    f["compression7.tbsd"] = image(body(simple), compression=7)
    f["wrong_crc.tbsd"] = image(body(simple), compression=1, crc=0x12345678)
    f["truncated.tbsd"] = image(body(simple)[:-3], compression=0)
    f["enum_landscape.tbsd"] = image(body(drama("Corvanta.Player.Drama.DramaData", "landscape")))
    f["enum_unknown_name.tbsd"] = image(body(drama("Corvanta.Player.Drama.DramaData", "sideways")))
    f["legacy_drama.tbsd"] = image(body(drama("Corvanta.Player.Tessavel.Drama", 1)))
    f["legacy_scene.tbsd"] = image(body(scene("Corvanta.Player.Tessavel.Scene2DData", 1080, 1920)))
    # An int member stored as Float: truncated toward zero on reading.
    f["float_into_int.tbsd"] = image(body(scene("Corvanta.Player.Drama.Scene2DData", 2.9, -2.9)))
    f["floats_into_ints.tbsd"] = image(body([2.9, -2.9, math.nan, 3e9, -3e9, 7]))
    f["ints_into_bools.tbsd"] = image(body([0, -1, 1, 7]))
    # A member the class no longer has, and a class member missing from the image.
    f["unknown_member.tbsd"] = image(body(Obj(CMD + "Jump", [
        ("id", "j1"), ("removedField", [1, "gone", Obj("Corvanta.Tests.Gone", [("a", 1)])]),
        ("startTime", 1.5)])))
    # An object of a class nobody knows in the middle of a state: null there, the rest intact.
    gone = Obj("Corvanta.Tests.Gone", [("id", "g1"), ("payload", ["p", "q"])])
    f["unknown_class.tbsd"] = image(body(state("s1", [jump("j1", "s1", 0.0), gone,
                                                       jump("j2", "s1", 1.0)])))
    f["nested_lists.tbsd"] = image(body([["a", "b"], [], ["c"], None]))
    teleport = Obj(CMD + "Teleport", [("id", "t1"), ("startTime", 2.5), ("target", "moon")])
    expr = Obj(CMD + "Expression", [("expression", "n = n + 1"), ("id", "e1"),
                                    ("startTime", 1.0)])
    text_ = Obj(CMD + "UI.Text", [("disableTyping", 1), ("id", "x1"), ("speaker", "Ann"),
                                  ("startTime", 0.0), ("text", "Hello")])
    f["mixed_commands.tbsd"] = image(body(chapter("c1", [
        state("s1", [text_, expr, teleport, jump("j1", "s1", 3.0)])])))
    f["types128.tbsd"] = image(body([Obj("Corvanta.Tests.T%03d" % i, []) for i in range(128)]))
    f["types127.tbsd"] = image(body([Obj("Corvanta.Tests.T%03d" % i, []) for i in range(127)]))
    # 256 strings that each occur twice: two-byte pool indices.
    words = ["w%03d" % i for i in range(256)]
    f["pool256.tbsd"] = image(body(words + words[::-1]))
    # A pool of 65,536 strings gives four-byte indices; most entries are left empty so that
    # the fixture stays small.
    pool = ["first", "second"] + [""] * 65533 + ["last"]
    f["pool65536.tbsd"] = image(body(["first", "last", "second", "inline"], pool=pool))
    f["dictionary.tbsd"] = image(body(Dict([("a", "1"), ("b", "2"), ("a", "3")])))
    f["int_dictionary.tbsd"] = image(body(Dict([(1, "one"), (2, "two")])))
    f["null_root.tbsd"] = image(body(None))
    f["scene_tree.tbsd"] = image(body(scene_tree()))
    f["scene_nodes.tbsd"] = image(body(scene_nodes()))
    return f


# ---------------------------------------------------------------- size bombs

def bombs():
    """name -> image bytes: small zlib images whose bodies (each just under the 32 MiB limit)
    ask a reader for far more memory than they hold. Written directly, not through Writer, as
    their millions of values are all alike."""
    f = {}
    # One type of 255 members and a root list of 131,000 such objects, every member null.
    members = ["m%03d" % i for i in range(255)]
    head = i32(1) + text("Corvanta.Tests.Wide") + bytes([255]) + b"".join(text(m) for m in members)
    n = 131000
    body = head + i32(0) + bytes([TAG_LIST]) + i32(n) + (b"\x00" + bytes([TAG_NULL]) * 255) * n
    f["bomb_wide_objects.tbsd"] = image(body)
    # A chapter of one state holding 8,380,000 Jump commands whose members are all null.
    n = 8380000
    head = (i32(3) + text(CHAPTER) + bytes([2]) + text("id") + text("states")
            + text(STATE) + bytes([2]) + text("commands") + text("id")
            + text(CMD + "Jump") + bytes([3]) + text("id") + text("nextID") + text("startTime"))
    body = (head + i32(0) + b"\x00" + bytes([TAG_NULL, TAG_LIST]) + i32(1) + b"\x01"
            + bytes([TAG_LIST]) + i32(n) + (b"\x02" + bytes([TAG_NULL]) * 3) * n + bytes([TAG_NULL]))
    f["bomb_jumps.tbsd"] = image(body)
    # A pool of one 60,000-byte string and a root list that refers to it 16,000,000 times.
    n = 16000000
    body = i32(0) + i32(1) + text("x" * 60000) + bytes([TAG_LIST]) + i32(n) + bytes([TAG_POOLED, 0]) * n
    f["bomb_pooled_string.tbsd"] = image(body)
    for name, data in f.items():
        assert len(zlib.decompress(data[14:])) <= MAX_BODY, name
    return f


# ---------------------------------------------------------------- command line

def main(argv):
    if len(argv) == 2 and argv[1] in ("-h", "--help"):
        sys.stdout.write(__doc__)
        return 0
    if len(argv) == 3 and argv[1] == "dump":
        with open(argv[2], "rb") as fh:
            data = fh.read()
        try:
            v = read_image(data)
        except Damaged as e:
            sys.stderr.write("tbsd: %s\n" % str(e).rstrip("\n"))
            return 2
        sys.stdout.write(to_json(v) + "\n")
        return 0
    if len(argv) == 3 and argv[1] in ("fixtures", "bombs"):
        os.makedirs(argv[2], exist_ok=True)
        for name, data in sorted((fixtures() if argv[1] == "fixtures" else bombs()).items()):
            with open(os.path.join(argv[2], name), "wb") as fh:
                fh.write(data)
        return 0
    sys.stderr.write(__doc__)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
