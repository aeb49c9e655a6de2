/*
 * Turns parsed DragonBones JSON, both skeleton and atlas, into plain data structs, and supplies
 * the matrix, easing and lookup functions that work on them. The two parse functions at the end
 * are the way in; they call the readers above, which check types, ranges and cross references as
 * they go. A reader that meets bad input throws, and the parse function turns that into an error
 * text and a null result, so a caller gets whole data or none. Names become indices while reading,
 * which fixes the order: bones, slots, then skins, IK and animations. Coordinates and angles are
 * turned from the file's y-down degrees to y-up radians here, so later code must not flip them
 * again.
 */
#include "player/nodes/dragonbones/DragonBonesData.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace Corvanta::Player::DragonBones {
namespace {

using Json = nlohmann::json;

constexpr float kDegToRad = 3.14159265f / 180.0f;
// Bounds on what one file may ask for, far above any real armature.
constexpr std::size_t kMaxBones = 4096;
constexpr std::size_t kMaxSlots = 4096;
constexpr std::size_t kMaxItems = 1u << 20;  // vertices, keys, regions, ...
// Integers are read through a float, which holds each whole number up to 1 << 24 exactly, so frame
// counts lose nothing up to this bound.
constexpr int kMaxFrames = 1 << 24;

// Thrown by Fail and caught in the two parse functions; it is internal to this file and must not
// leave them.
struct ParseError {
  std::string message;
};

// The noreturn mark matters: Boolean ends in a call to Fail with no return after it.
[[noreturn]] void Fail(std::string message) { throw ParseError{std::move(message)}; }

// A non-object, a missing key and a null all give the fallback, so the result of Member can be
// passed straight in even when the member is absent. A value of another type is an error, not a
// fallback.
float Number(const Json& o, const char* key, float fallback) {
  if (!o.is_object()) return fallback;
  const auto it = o.find(key);
  if (it == o.end() || it->is_null()) return fallback;
  if (!it->is_number()) Fail(std::string("\"") + key + "\" is not a number");
  const double v = it->get<double>();
  if (!std::isfinite(v)) Fail(std::string("\"") + key + "\" is not finite");
  return static_cast<float>(v);
}

// Both bounds are inclusive and are checked before the fraction is cut off, so with a low bound of
// 0 a value of -0.5 is refused while 2.7 is read as 2. The fallback goes through the same check
// and must lie within the range.
int Integer(const Json& o, const char* key, int fallback, int low, int high) {
  const float v = Number(o, key, static_cast<float>(fallback));
  if (v < static_cast<float>(low) || v > static_cast<float>(high))
    Fail(std::string("\"") + key + "\" is out of range");
  return static_cast<int>(v);
}

bool Boolean(const Json& o, const char* key, bool fallback) {
  if (!o.is_object()) return fallback;
  const auto it = o.find(key);
  if (it == o.end() || it->is_null()) return fallback;
  if (it->is_boolean()) return it->get<bool>();
  // Numbers count as booleans too: 0 is false, anything else true.
  if (it->is_number()) return it->get<double>() != 0;
  Fail(std::string("\"") + key + "\" is not a boolean");
}

// Only real strings are taken; a number used as a name is an error, not converted.
std::string Text(const Json& o, const char* key, const std::string& fallback = {}) {
  if (!o.is_object()) return fallback;
  const auto it = o.find(key);
  if (it == o.end() || it->is_null()) return fallback;
  if (!it->is_string()) Fail(std::string("\"") + key + "\" is not a string");
  return it->get<std::string>();
}

// The array under `key` (empty when absent), bounded in length.
const Json& Array(const Json& o, const char* key, std::size_t limit = kMaxItems) {
  // Returned by reference for absent lists, so the caller can loop without a check. The other
  // result points into the caller's JSON, which must outlive it.
  static const Json kEmpty = Json::array();
  if (!o.is_object()) return kEmpty;
  const auto it = o.find(key);
  if (it == o.end() || it->is_null()) return kEmpty;
  if (!it->is_array()) Fail(std::string("\"") + key + "\" is not a list");
  // The length is checked before callers reserve or loop, so an oversized list is refused before
  // memory is taken for its contents.
  if (it->size() > limit) Fail(std::string("\"") + key + "\" has too many entries");
  return *it;
}

std::vector<float> Numbers(const Json& o, const char* key) {
  std::vector<float> out;
  const Json& a = Array(o, key);
  out.reserve(a.size());
  for (const Json& v : a) {
    if (!v.is_number()) Fail(std::string("\"") + key + "\" holds a value that is not a number");
    const double d = v.get<double>();
    if (!std::isfinite(d)) Fail(std::string("\"") + key + "\" holds a value that is not finite");
    out.push_back(static_cast<float>(d));
  }
  return out;
}

// A transform object in the file's y-down degrees, turned y-up radians.
Transform2D ReadTransform(const Json& o) {
  // Flipping the y axis also reverses the sense of rotation, so both skews change sign along with
  // y, while the scales stay. For example y 5 with skX and skY 90 gives y -5 and both skews about
  // -1.571. A missing object gives the default transform.
  Transform2D t;
  if (!o.is_object()) return t;
  t.x = Number(o, "x", 0);
  t.y = -Number(o, "y", 0);
  t.skewX = -Number(o, "skX", 0) * kDegToRad;
  t.skewY = -Number(o, "skY", 0) * kDegToRad;
  t.scaleX = Number(o, "scX", 1);
  t.scaleY = Number(o, "scY", 1);
  return t;
}

// Gives a shared null for a missing member, which the other readers treat as absent; this lets
// nested objects be read without testing each level.
const Json& Member(const Json& o, const char* key) {
  static const Json kNull;
  if (!o.is_object()) return kNull;
  const auto it = o.find(key);
  return it == o.end() ? kNull : *it;
}

// A y-down matrix [a, b, c, d, tx, ty] as the y-up one (F·M·F with F = diag(1, -1)).
Matrix2D FlipMatrix(const float* m) { return {m[0], -m[1], -m[2], m[3], m[4], -m[5]}; }

ColorTransform ReadColor(const Json& o) {
  ColorTransform c;
  if (!o.is_object()) return c;
  // Multipliers are percentages in the file, so 100 becomes 1 and a missing one leaves its channel
  // unchanged. Offsets are kept in the file's own units.
  c.alphaMultiplier = Number(o, "aM", 100) / 100.0f;
  c.redMultiplier = Number(o, "rM", 100) / 100.0f;
  c.greenMultiplier = Number(o, "gM", 100) / 100.0f;
  c.blueMultiplier = Number(o, "bM", 100) / 100.0f;
  c.alphaOffset = Number(o, "aO", 0);
  c.redOffset = Number(o, "rO", 0);
  c.greenOffset = Number(o, "gO", 0);
  c.blueOffset = Number(o, "bO", 0);
  return c;
}

Tween ReadTween(const Json& frame) {
  Tween t;
  // A non-empty curve wins over "tweenEasing", which is then not even read. An empty list counts
  // as no curve.
  std::vector<float> curve = Numbers(frame, "curve");
  if (!curve.empty()) {
    if (curve.size() % 2 != 0 || curve.size() > 64) Fail("\"curve\" must hold x, y pairs");
    t.kind = Tween::Kind::Curve;
    t.curve = std::move(curve);
    return t;
  }
  const Json& e = Member(frame, "tweenEasing");
  // No easing means the default tween, which holds the key's value until the next key instead of
  // moving towards it.
  if (e.is_null()) return t;
  if (!e.is_number()) Fail("\"tweenEasing\" is not a number");
  const double v = e.get<double>();
  if (!std::isfinite(v)) return t;
  // The clamp keeps the value within the ranges that Tween::Apply tells apart. Exactly 0 is plain
  // linear motion and gets its own kind.
  t.easing = std::clamp(static_cast<float>(v), -1.0f, 2.0f);
  t.kind = t.easing == 0 ? Tween::Kind::Linear : Tween::Kind::Eased;
  return t;
}

// Reads a list of keys: each frame's "duration" (frames) gives the next key's position.
template <class V, class Read>
std::vector<Key<V>> ReadKeys(const Json& frames, Read read) {
  // Positions are running sums of the durations: keys lasting 3, 5 and 2 frames start at 0, 3 and
  // 8. A duration of 0 is allowed, so two keys can share a position, and the positions never
  // decrease.
  std::vector<Key<V>> keys;
  keys.reserve(frames.size());
  int position = 0;
  for (const Json& f : frames) {
    if (!f.is_object()) Fail("a key frame is not an object");
    Key<V> k;
    k.position = position;
    k.duration = Integer(f, "duration", 1, 0, kMaxFrames);
    k.tween = ReadTween(f);
    k.value = read(f);
    // Compared by subtraction before adding, so the running position stays at or below kMaxFrames.
    if (position > kMaxFrames - k.duration) Fail("a timeline is too long");
    position += k.duration;
    keys.push_back(std::move(k));
  }
  return keys;
}

// A linear search in which the first of several equal names wins. During the reading of bones it
// sees just those already stored, which ReadArmature uses to enforce parent order.
int IndexOf(const std::vector<BoneData>& bones, const std::string& name) {
  for (std::size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == name) return static_cast<int>(i);
  return -1;
}

// Builds a mesh in y-up space, plain or bound to bones. The armature's bones must be complete,
// because weights and poses name them by index. Texture coordinates are kept as the file has them,
// without a flip.
std::shared_ptr<MeshData> ReadMesh(const Json& d, const ArmatureData& armature) {
  auto mesh = std::make_shared<MeshData>();
  mesh->vertices = Numbers(d, "vertices");
  mesh->uvs = Numbers(d, "uvs");
  const std::vector<float> triangles = Numbers(d, "triangles");
  if (mesh->vertices.size() % 2 != 0) Fail("mesh \"vertices\" must hold x, y pairs");
  if (mesh->uvs.size() != mesh->vertices.size()) Fail("mesh \"uvs\" must match its vertices");
  if (triangles.size() % 3 != 0) Fail("mesh \"triangles\" must hold whole triangles");
  const std::size_t count = mesh->vertexCount();
  // Indices are stored in 16 bits; with at most 65535 vertices the highest is 65534, so the cast
  // below cannot wrap.
  if (count > 65535) Fail("a mesh has too many vertices");
  for (float t : triangles) {
    if (t < 0 || t >= static_cast<float>(count) || t != std::floor(t)) Fail("a mesh triangle names a vertex it does not have");
    mesh->triangles.push_back(static_cast<std::uint16_t>(t));
  }
  // Must come before the weights are handled: the slot matrix below is already y-up and expects
  // y-up vertices.
  for (std::size_t i = 1; i < mesh->vertices.size(); i += 2) mesh->vertices[i] = -mesh->vertices[i];

  const std::vector<float> weights = Numbers(d, "weights");
  // Without weights the influence lists stay empty, and the vertices alone describe the mesh.
  if (weights.empty()) return mesh;
  // Bound meshes: vertices are in the slot's pose at binding; each bone's pose at binding is
  // given as a matrix, so every influence keeps the vertex in that bone's set-up space.
  const std::vector<float> slotPose = Numbers(d, "slotPose");
  const std::vector<float> bonePose = Numbers(d, "bonePose");
  const Matrix2D slotMatrix = slotPose.size() == 6 ? FlipMatrix(slotPose.data()) : Matrix2D{};
  // Seven numbers per bone: its index, then a, b, c, d, tx and ty.
  if (bonePose.size() % 7 != 0) Fail("mesh \"bonePose\" must hold a bone index and a matrix per bone");
  std::map<int, Matrix2D> inverseBonePose;
  for (std::size_t i = 0; i + 6 < bonePose.size(); i += 7) {
    const int bone = static_cast<int>(bonePose[i]);
    if (bone < 0 || bone >= static_cast<int>(armature.bones.size())) Fail("mesh \"bonePose\" names a bone the armature does not have");
    // Stored inverted because vertices are carried from armature space into the bone's own space.
    // If a bone is listed twice, the later pose replaces the earlier one.
    inverseBonePose[bone] = FlipMatrix(&bonePose[i + 1]).Inverse();
  }
  mesh->weights.resize(count);
  // One cursor runs through a list whose records vary in length: a count, then that many pairs of
  // bone and weight. For example 2, 0, 0.75, 3, 0.25, 1, 0, 1 gives the first vertex bone 0 at
  // 0.75 and bone 3 at 0.25, and the second bone 0 at 1.
  std::size_t at = 0;
  for (std::size_t v = 0; v < count; ++v) {
    if (at >= weights.size()) Fail("mesh \"weights\" end before its vertices do");
    const int n = static_cast<int>(weights[at++]);
    // Checks the whole record at once, so the reads in the loop below need no bounds test of their
    // own.
    if (n < 0 || n > 16 || at + 2 * static_cast<std::size_t>(n) > weights.size()) Fail("mesh \"weights\" are malformed");
    float ax, ay;
    slotMatrix.Apply(mesh->vertices[2 * v], mesh->vertices[2 * v + 1], ax, ay);
    for (int k = 0; k < n; ++k) {
      MeshData::Influence inf;
      inf.bone = static_cast<int>(weights[at++]);
      inf.weight = weights[at++];
      if (inf.bone < 0 || inf.bone >= static_cast<int>(armature.bones.size())) Fail("mesh \"weights\" name a bone the armature does not have");
      const auto pose = inverseBonePose.find(inf.bone);
      if (pose == inverseBonePose.end()) Fail("mesh \"weights\" name a bone without a pose");
      // Each influence holds the same point in a different bone's space, so a vertex with two
      // bones stores two positions.
      pose->second.Apply(ax, ay, inf.x, inf.y);
      mesh->weights[v].push_back(inf);
    }
  }
  return mesh;
}

SkinData ReadSkin(const Json& s, const ArmatureData& armature) {
  SkinData skin;
  skin.name = Text(s, "name");
  for (const Json& slot : Array(s, "slot", kMaxSlots)) {
    const std::string slotName = Text(slot, "name");
    // A slot listed twice in a skin adds to the same display list. The slot name is not checked
    // against the armature's slots.
    std::vector<DisplayData>& displays = skin.slots[slotName];
    for (const Json& d : Array(slot, "display", 1024)) {
      DisplayData display;
      if (!d.is_object()) {
        display.type = DisplayType::Other;  // an empty entry keeps its index
        displays.push_back(std::move(display));
        continue;
      }
      display.name = Text(d, "name");
      // The path falls back to the name, so a display without its own path still has one.
      display.path = Text(d, "path", display.name);
      const std::string type = Text(d, "type", "image");
      display.type = type == "image" ? DisplayType::Image
                     : type == "mesh" ? DisplayType::Mesh
                     : type == "armature" ? DisplayType::Armature
                                          : DisplayType::Other;
      display.transform = ReadTransform(Member(d, "transform"));
      const Json& pivot = Member(d, "pivot");
      // The pivot defaults to the middle, 0.5 on both axes.
      display.pivotX = Number(pivot, "x", 0.5f);
      display.pivotY = Number(pivot, "y", 0.5f);
      if (display.type == DisplayType::Mesh) display.mesh = ReadMesh(d, armature);
      displays.push_back(std::move(display));
    }
  }
  return skin;
}

// Reads one animation and appends it to the armature. Bones and slots must already be in place,
// since timelines refer to them by index; timelines for unknown names are dropped, not refused.
void ReadAnimation(const Json& a, ArmatureData& armature) {
  AnimationData anim;
  anim.name = Text(a, "name");
  anim.duration = Integer(a, "duration", 1, 0, kMaxFrames);
  anim.playTimes = Integer(a, "playTimes", 1, -1, 1 << 30);
  anim.frameRate = armature.frameRate;
  for (const Json& t : Array(a, "bone", kMaxBones)) {
    BoneTimeline tl;
    tl.bone = armature.FindBone(Text(t, "name"));
    if (tl.bone < 0) continue;  // a bone the armature does not have
    using Pair = std::pair<float, float>;
    if (Member(t, "frame").is_array()) {  // 5.0 to 5.4: one key holds the whole transform
      const Json& frames = Array(t, "frame");
      // The same frame list is read three times, so the three timelines share positions and tweens
      // and differ only in the values taken from each key.
      tl.translate = ReadKeys<Pair>(frames, [](const Json& f) {
        const Json& tr = Member(f, "transform");
        return Pair{Number(tr, "x", 0), -Number(tr, "y", 0)};
      });
      tl.rotate = ReadKeys<Pair>(frames, [](const Json& f) {
        const Json& tr = Member(f, "transform");
        const float skY = Number(tr, "skY", 0), skX = Number(tr, "skX", 0);
        const float turns = Number(f, "tweenRotate", 0);
        // The pair is the rotation, taken from skY, and the extra skew of the y axis against it.
        // With skY 90, skX 100 and no turns it is -90 and -10 degrees, in radians.
        return Pair{-(skY + 360.0f * turns) * kDegToRad, -(skX - skY) * kDegToRad};
      });
      tl.scale = ReadKeys<Pair>(frames, [](const Json& f) {
        const Json& tr = Member(f, "transform");
        return Pair{Number(tr, "scX", 1), Number(tr, "scY", 1)};
      });
    } else {  // 5.5: separate translation, rotation and scale keys
      tl.translate = ReadKeys<Pair>(Array(t, "translateFrame"), [](const Json& f) {
        return Pair{Number(f, "x", 0), -Number(f, "y", 0)};
      });
      tl.rotate = ReadKeys<Pair>(Array(t, "rotateFrame"), [](const Json& f) {
        return Pair{-Number(f, "rotate", 0) * kDegToRad, -Number(f, "skew", 0) * kDegToRad};
      });
      tl.scale = ReadKeys<Pair>(Array(t, "scaleFrame"), [](const Json& f) {
        return Pair{Number(f, "x", 1), Number(f, "y", 1)};
      });
    }
    anim.bones.push_back(std::move(tl));
  }
  for (const Json& t : Array(a, "slot", kMaxSlots)) {
    SlotTimeline tl;
    tl.slot = armature.FindSlot(Text(t, "name"));
    if (tl.slot < 0) continue;
    // In this older layout a key without a "displayIndex" shows the slot's set-up display; in the
    // newer one below, a missing value means display 0.
    const int setupIndex = armature.slots[static_cast<std::size_t>(tl.slot)].displayIndex;
    if (Member(t, "frame").is_array()) {
      const Json& frames = Array(t, "frame");
      tl.display = ReadKeys<int>(frames, [setupIndex](const Json& f) { return Integer(f, "displayIndex", setupIndex, -1, 1 << 20); });
      tl.color = ReadKeys<ColorTransform>(frames, [](const Json& f) { return ReadColor(Member(f, "color")); });
    } else {
      tl.display = ReadKeys<int>(Array(t, "displayFrame"), [](const Json& f) { return Integer(f, "value", 0, -1, 1 << 20); });
      tl.color = ReadKeys<ColorTransform>(Array(t, "colorFrame"), [](const Json& f) { return ReadColor(Member(f, "value")); });
    }
    for (auto& k : tl.display) k.tween = {};  // display changes never tween
    anim.slots.push_back(std::move(tl));
  }
  for (const Json& t : Array(a, "ffd")) {
    DeformTimeline tl;
    // The slot falls back to the entry's own name, while the display always comes from that name.
    tl.slot = armature.FindSlot(Text(t, "slot", Text(t, "name")));
    tl.display = Text(t, "name");
    if (tl.slot < 0) continue;
    tl.frames = ReadKeys<std::vector<float>>(Array(t, "frame"), [](const Json& f) {
      const int offset = Integer(f, "offset", 0, 0, 1 << 20);
      std::vector<float> values = Numbers(f, "vertices");
      // A key may store only the changed stretch of coordinates, so zeros fill the places before
      // it. Offset 3 with values 5 and 7 gives 0, 0, 0, 5, 7; index 3 is a y value, so the flip
      // below makes the 5 a -5 and leaves the 7. Flipping before padding would pick the wrong
      // coordinates whenever the offset is odd.
      std::vector<float> out(static_cast<std::size_t>(offset), 0.0f);
      out.insert(out.end(), values.begin(), values.end());
      // Positions count from the first coordinate of the mesh, so odd ones are y values.
      for (std::size_t i = 1; i < out.size(); i += 2) out[i] = -out[i];
      return out;
    });
    anim.deforms.push_back(std::move(tl));
  }
  const Json& zOrder = Member(a, "zOrder");
  int position = 0;
  for (const Json& f : Array(zOrder, "frame")) {
    ZOrderKey key;
    key.position = position;
    key.duration = Integer(f, "duration", 1, 0, kMaxFrames);
    const std::vector<float> shifts = Numbers(f, "zOrder");
    // Without shifts the key's order stays empty instead of listing the slots in their set-up
    // order.
    if (!shifts.empty()) {
      // Pairs (slot index, offset): each named slot moves by its offset, the rest keep their
      // relative order in the free places.
      const int n = static_cast<int>(armature.slots.size());
      // Maps draw place to slot index, with -1 for a free place. With four slots and the pair 3,
      // -2, slot 3 takes place 1 and the others fill in around it: 0, 3, 1, 2.
      std::vector<int> order(static_cast<std::size_t>(n), -1);
      std::vector<bool> moved(static_cast<std::size_t>(n), false);
      if (shifts.size() % 2 != 0) Fail("\"zOrder\" must hold slot and offset pairs");
      for (std::size_t i = 0; i + 1 < shifts.size(); i += 2) {
        const int slot = static_cast<int>(shifts[i]);
        const int to = slot + static_cast<int>(shifts[i + 1]);
        // The last test refuses a place that is already taken, so two moved slots cannot land on
        // the same one.
        if (slot < 0 || slot >= n || to < 0 || to >= n || order[static_cast<std::size_t>(to)] >= 0)
          Fail("\"zOrder\" moves a slot outside the list");
        order[static_cast<std::size_t>(to)] = slot;
        moved[static_cast<std::size_t>(slot)] = true;
      }
      int next = 0;
      for (int s = 0; s < n; ++s) {
        if (moved[static_cast<std::size_t>(s)]) continue;
        while (next < n && order[static_cast<std::size_t>(next)] >= 0) ++next;
        // Reached when one slot is named twice with different targets: it fills two places, which
        // leaves one too few for the unmoved slots.
        if (next >= n) Fail("\"zOrder\" is inconsistent");
        order[static_cast<std::size_t>(next)] = s;
      }
      key.order = std::move(order);
    }
    position += key.duration;
    anim.zOrder.push_back(std::move(key));
  }
  armature.animations.push_back(std::move(anim));
}

ArmatureData ReadArmature(const Json& a, float dataFrameRate) {
  if (!a.is_object()) Fail("an armature is not an object");
  ArmatureData armature;
  armature.name = Text(a, "name");
  armature.frameRate = Number(a, "frameRate", dataFrameRate);
  // Written as a negation so that zero and negative rates both fall back to 24; a later division
  // by the rate then has a positive divisor.
  if (!(armature.frameRate > 0)) armature.frameRate = 24;
  for (const Json& b : Array(a, "bone", kMaxBones)) {
    BoneData bone;
    bone.name = Text(b, "name");
    const std::string parent = Text(b, "parent");
    if (!parent.empty()) {
      // Parents come before their children; anything else (a cycle, an unknown name) is refused.
      bone.parent = IndexOf(armature.bones, parent);
      if (bone.parent < 0) Fail("bone \"" + bone.name + "\" names a parent that does not come before it");
    }
    bone.length = Number(b, "length", 0);
    bone.transform = ReadTransform(Member(b, "transform"));
    bone.inheritTranslation = Boolean(b, "inheritTranslation", true);
    bone.inheritRotation = Boolean(b, "inheritRotation", true);
    bone.inheritScale = Boolean(b, "inheritScale", true);
    armature.bones.push_back(std::move(bone));
  }
  for (const Json& s : Array(a, "slot", kMaxSlots)) {
    SlotData slot;
    slot.name = Text(s, "name");
    slot.parent = IndexOf(armature.bones, Text(s, "parent"));
    if (slot.parent < 0) Fail("slot \"" + slot.name + "\" names a bone the armature does not have");
    slot.displayIndex = Integer(s, "displayIndex", 0, -1, 1 << 20);
    slot.color = ReadColor(Member(s, "color"));
    armature.slots.push_back(std::move(slot));
  }
  // Skins come after all bones because their meshes check bone indices against the finished list.
  for (const Json& s : Array(a, "skin", 1024)) armature.skins.push_back(ReadSkin(s, armature));
  for (const Json& k : Array(a, "ik", kMaxBones)) {
    IKData ik;
    ik.name = Text(k, "name");
    ik.bone = IndexOf(armature.bones, Text(k, "bone"));
    ik.target = IndexOf(armature.bones, Text(k, "target"));
    if (ik.bone < 0 || ik.target < 0) Fail("ik \"" + ik.name + "\" names a bone the armature does not have");
    // The y flip mirrors the bend direction.
    ik.bendPositive = !Boolean(k, "bendPositive", true);
    // A chain of 0 covers the bone alone and 1 adds its parent, hence the check below that a
    // parent exists. Longer chains are refused.
    ik.chain = Integer(k, "chain", 0, 0, 1);
    ik.weight = Number(k, "weight", 1);
    if (ik.chain == 1 && armature.bones[static_cast<std::size_t>(ik.bone)].parent < 0)
      Fail("ik \"" + ik.name + "\" has a chain of two on a root bone");
    armature.ik.push_back(std::move(ik));
  }
  for (const Json& an : Array(a, "animation", 4096)) {
    if (!an.is_object()) Fail("an animation is not an object");
    ReadAnimation(an, armature);
  }
  return armature;
}

// "5.5" -> 55; anything unreadable -> 0.
int VersionNumber(const std::string& version) {
  int major = 0, minor = 0;
  std::size_t i = 0;
  while (i < version.size() && std::isdigit(static_cast<unsigned char>(version[i]))) major = major * 10 + (version[i++] - '0');
  if (i < version.size() && version[i] == '.') {
    ++i;
    // Only the first digit after the dot counts, so "5.5.1" gives 55. A version without a dot,
    // such as "5", gives 50.
    if (i < version.size() && std::isdigit(static_cast<unsigned char>(version[i]))) minor = version[i] - '0';
  }
  return major > 99 ? 0 : major * 10 + minor;
}

}  // namespace

// --- transforms -----------------------------------------------------------------------------

Matrix2D Matrix2D::operator*(const Matrix2D& o) const {
  // The right operand acts first: parent * local carries a point from local space through the
  // parent. Swapping the operands gives a different transform.
  return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
          a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Matrix2D Matrix2D::Inverse() const {
  const float det = a * d - b * c;
  // A bone scaled to 0 has no inverse. The result then sends each point to (-tx, -ty), which
  // avoids dividing by zero.
  if (det == 0 || !std::isfinite(det)) return {0, 0, 0, 0, -tx, -ty};
  const float inv = 1.0f / det;
  return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

Matrix2D Transform2D::ToMatrix() const {
  // The x axis is turned by skewY and scaled by scaleX, the y axis by skewX and scaleY. Equal
  // skews make a plain rotation; a difference between them shears.
  return {std::cos(skewY) * scaleX, std::sin(skewY) * scaleX, -std::sin(skewX) * scaleY,
          std::cos(skewX) * scaleY, x, y};
}

// Maps progress p between two keys, 0 to 1, to the share of the next key's value. A kind of None
// gives 0, which holds the first key's value for the whole span.
float Tween::Apply(float p) const {
  switch (kind) {
    case Kind::None: return 0;
    case Kind::Linear: return p;
    case Kind::Eased: {
      // At -1 this is p * p, a slow start: 0.5 gives 0.25. Values nearer 0 blend towards linear.
      if (easing < 0) return p + (p * p - p) * -easing;
      // At 1 this is a slow end: 0.5 gives 0.75.
      if (easing <= 1) return p + ((1 - (1 - p) * (1 - p)) - p) * easing;
      // Above 1 the blend starts again from linear and reaches the full cosine ease at 2, where
      // 0.25 gives about 0.146.
      const float inOut = 0.5f * (1 - std::cos(p * 3.14159265f));
      return p + (inOut - p) * (easing - 1);
    }
    case Kind::Curve: {
      // A chain of cubic segments from (0,0) to (1,1): control, control, anchor, ... with the
      // last anchor at (1,1). Each segment is solved for x by bisection.
      const std::size_t points = curve.size() / 2;
      std::vector<float> px{0}, py{0};
      for (std::size_t i = 0; i < points; ++i) {
        px.push_back(curve[2 * i]);
        py.push_back(curve[2 * i + 1]);
      }
      // Each segment needs three points after its start, so missing ones are filled with (1,1).
      // Five points in the file, for example, become six and make two segments.
      while ((px.size() - 1) % 3 != 0) {
        px.push_back(1);
        py.push_back(1);
      }
      for (std::size_t s = 0; s + 3 < px.size(); s += 3) {
        // Skips segments that end before p, except the last, which also takes a p beyond its end.
        if (p > px[s + 3] && s + 4 < px.size()) continue;
        float lo = 0, hi = 1, t = p;
        auto bez = [](float a, float b, float c, float d, float u) {
          const float v = 1 - u;
          return v * v * v * a + 3 * v * v * u * b + 3 * v * u * u * c + u * u * u * d;
        };
        // Finds the curve parameter whose x equals p; this relies on x rising along the segment.
        // 24 halvings narrow the interval to about 0.00000006, and y is then read at that
        // parameter.
        for (int i = 0; i < 24; ++i) {
          t = 0.5f * (lo + hi);
          if (bez(px[s], px[s + 1], px[s + 2], px[s + 3], t) < p) lo = t; else hi = t;
        }
        return bez(py[s], py[s + 1], py[s + 2], py[s + 3], t);
      }
      return p;
    }
  }
  return p;
}

// --- lookups --------------------------------------------------------------------------------

const AtlasRegion* TextureAtlasData::Find(const std::string& n) const {
  for (const auto& r : regions)
    if (r.name == n) return &r;
  return nullptr;
}

const std::vector<DisplayData>* SkinData::Displays(const std::string& slot) const {
  const auto it = slots.find(slot);
  return it == slots.end() ? nullptr : &it->second;
}

int ArmatureData::FindBone(const std::string& n) const { return IndexOf(bones, n); }

int ArmatureData::FindSlot(const std::string& n) const {
  for (std::size_t i = 0; i < slots.size(); ++i)
    if (slots[i].name == n) return static_cast<int>(i);
  return -1;
}

const AnimationData* ArmatureData::FindAnimation(const std::string& n) const {
  for (const auto& a : animations)
    if (a.name == n) return &a;
  return nullptr;
}

// Takes the first skin that is unnamed or called "default", else the first skin in the list, and
// gives null when there are none.
const SkinData* ArmatureData::DefaultSkin() const {
  for (const auto& s : skins)
    if (s.name.empty() || s.name == "default") return &s;
  return skins.empty() ? nullptr : &skins.front();
}

const ArmatureData* DragonBonesData::Find(const std::string& n) const {
  for (const auto& a : armatures)
    if (a.name == n) return &a;
  return nullptr;
}

std::vector<std::string> DragonBonesData::ArmatureNames() const {
  std::vector<std::string> names;
  for (const auto& a : armatures) names.push_back(a.name);
  return names;
}

// --- parsing --------------------------------------------------------------------------------

std::shared_ptr<DragonBonesData> ParseDragonBonesData(const Json& json, std::string& error) {
  try {
    if (!json.is_object()) Fail("skeleton data is not an object");
    auto data = std::make_shared<DragonBonesData>();
    data->name = Text(json, "name");
    data->version = Text(json, "version");
    const int version = VersionNumber(data->version);
    // A missing or unreadable version counts as 0 and is refused here, before any armature is
    // read.
    if (version < 50) Fail("format version \"" + data->version + "\" is not supported (5.0 to 5.5 are)");
    data->frameRate = Number(json, "frameRate", 24);
    if (!(data->frameRate > 0)) data->frameRate = 24;
    for (const Json& a : Array(json, "armature", 1024)) data->armatures.push_back(ReadArmature(a, data->frameRate));
    return data;
  } catch (const ParseError& e) {
    error = e.message;
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
  }
  return nullptr;
}

std::shared_ptr<TextureAtlasData> ParseTextureAtlasData(const Json& json, std::string& error) {
  try {
    if (!json.is_object()) Fail("atlas data is not an object");
    auto atlas = std::make_shared<TextureAtlasData>();
    atlas->name = Text(json, "name");
    atlas->imagePath = Text(json, "imagePath");
    atlas->width = Number(json, "width", 0);
    atlas->height = Number(json, "height", 0);
    for (const Json& r : Array(json, "SubTexture")) {
      AtlasRegion region;
      region.name = Text(r, "name");
      region.x = Number(r, "x", 0);
      region.y = Number(r, "y", 0);
      region.width = Number(r, "width", 0);
      region.height = Number(r, "height", 0);
      region.rotated = Boolean(r, "rotated", false);
      // The presence of "frameWidth" alone decides whether the region has a frame; the other frame
      // fields are filled in either way.
      region.hasFrame = r.is_object() && r.contains("frameWidth");
      region.frameX = Number(r, "frameX", 0);
      region.frameY = Number(r, "frameY", 0);
      // The frame is measured on the upright picture, so a rotated region swaps its sides: one
      // packed as 40 by 100 gets a default frame of 100 by 40.
      region.frameWidth = Number(r, "frameWidth", region.rotated ? region.height : region.width);
      region.frameHeight = Number(r, "frameHeight", region.rotated ? region.width : region.height);
      if (region.width < 0 || region.height < 0) Fail("region \"" + region.name + "\" has a negative size");
      atlas->regions.push_back(std::move(region));
    }
    return atlas;
  } catch (const ParseError& e) {
    error = e.message;
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
  }
  return nullptr;
}

}  // namespace Corvanta::Player::DragonBones
