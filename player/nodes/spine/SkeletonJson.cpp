/*
 * Reads a skeleton's JSON text into a SkeletonData, or logs an error and returns null.
 * SkeletonJson::Read parses the text and hands the document to a Reader, which fills the data
 * section by section; later sections look up names in earlier ones, so their order is fixed. Small
 * helpers check the type and range of a value and throw DataError with the path of the offending
 * entry, which ends the whole read. Features that are left out are gathered in skipped_ and logged
 * as warnings once the read has succeeded.
 */
#include "player/nodes/spine/SkeletonJson.h"

// Sections: value helpers, skeleton and bones, slots and constraints, skins and attachments,
// animations (curves, bone, slot, deform and draw-order timelines), entry point.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "base/Log.h"
#include "player/nodes/spine/SpineMath.h"

namespace Corvanta::Player::Spine {

namespace {

using Json = nlohmann::json;

// Carries the path and the reason of a data fault up to SkeletonJson::Read, which logs it and
// returns null. The helpers below throw it instead of returning an error, so a caller can use each
// value at once.
struct DataError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// Thrown out of the parser's callback when nesting is too deep. It carries nothing, since the
// handler builds its message from kMaxDepth.
struct DepthError {};

// ---- Value helpers ----

const Json* Member(const Json& obj, const char* key) {
  // A key set to null counts as absent, and so does any key looked up on a value that is not an
  // object, because find then returns end().
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return nullptr;
  return &*it;
}

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

float ToFloat(const Json& v, const std::string& where) {
  if (!v.is_number()) throw DataError(where + ": expected a number");
  double d = v.get<double>();
  // Converting a double beyond the float range is undefined, so 1e39 is refused here and not
  // turned into infinity.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) throw DataError(where + ": number out of range");
  return static_cast<float>(d);
}

float Num(const Json& obj, const char* key, float def, const std::string& where) {
  const Json* v = Member(obj, key);
  return v ? ToFloat(*v, where + "." + key) : def;
}

long long ToInt(const Json& v, const std::string& where) {
  if (v.is_number_integer()) return v.get<long long>();
  if (v.is_number_float()) {
    double d = v.get<double>();
    // A number written as 3.0 passes and 3.5 does not. Under 9e15 a double still holds every whole
    // number exactly, so the cast loses nothing.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15) return static_cast<long long>(d);
  }
  throw DataError(where + ": expected a whole number");
}

int Int(const Json& obj, const char* key, int def, const std::string& where) {
  const Json* v = Member(obj, key);
  if (!v) return def;
  long long n = ToInt(*v, where + "." + key);
  // ToInt works in 64 bits; without this check the cast below could change the value, 4294967296
  // becoming 0.
  if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
    throw DataError(where + "." + key + ": number out of range");
  }
  return static_cast<int>(n);
}

bool Bool(const Json& obj, const char* key, bool def, const std::string& where) {
  const Json* v = Member(obj, key);
  if (!v) return def;
  if (!v->is_boolean()) throw DataError(where + "." + key + ": expected true or false");
  return v->get<bool>();
}

std::string Str(const Json& obj, const char* key, const std::string& def, const std::string& where) {
  const Json* v = Member(obj, key);
  if (!v) return def;
  if (!v->is_string()) throw DataError(where + "." + key + ": expected a string");
  return v->get<std::string>();
}

const Json& Object(const Json& v, const std::string& where) {
  if (!v.is_object()) throw DataError(where + ": expected an object");
  return v;
}

const Json& Array(const Json& v, const std::string& where) {
  if (!v.is_array()) throw DataError(where + ": expected an array");
  return v;
}

// Reads two hex digits starting at index at, which the caller must keep within the string;
// ParseColor's length check sees to it. The pair 7F gives 7, then 7 * 16 + 15 = 127.
int HexByte(std::string_view s, size_t at, const std::string& where) {
  int v = 0;
  for (size_t i = at; i < at + 2; ++i) {
    char c = s[i];
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) throw DataError(where + ": bad colour " + Quote(s));
    v = v * 16 + d;
  }
  return v;
}

// "RRGGBBAA", or "RRGGBB" (alpha 1).
Color ParseColor(const std::string& s, const std::string& where) {
  if (s.size() != 8 && s.size() != 6) throw DataError(where + ": bad colour " + Quote(s));
  Color c;
  // FF8000 gives r = 255 / 255 = 1, g = 128 / 255, about 0.502, b = 0 and, with no fourth pair, a
  // = 1.
  c.r = HexByte(s, 0, where) / 255.0f;
  c.g = HexByte(s, 2, where) / 255.0f;
  c.b = HexByte(s, 4, where) / 255.0f;
  c.a = s.size() == 8 ? HexByte(s, 6, where) / 255.0f : 1.0f;
  return c;
}

Color ColorOf(const Json& obj, const char* key, Color def, const std::string& where) {
  const Json* v = Member(obj, key);
  if (!v) return def;
  if (!v->is_string()) throw DataError(where + "." + key + ": expected a colour string");
  return ParseColor(v->get<std::string>(), where + "." + key);
}

std::string Indexed(const std::string& where, size_t i) { return where + "[" + std::to_string(i) + "]"; }

// ---- The reader ----

class Reader {
 public:
  // Keeps a reference, so the data must outlive the reader, and its atlases must be in place
  // before Read, as FindRegion searches them.
  Reader(SkeletonData& data) : data_(data) {}

  // Slots and constraints need the bones; skins name bones, slots and constraints; animations name
  // bones, slots, skins and meshes. Linked meshes are resolved after all skins, because a parent
  // may sit in a later skin, and before the animations, because deform keys are checked against
  // the mesh's final deformLength. A section that is absent leaves its list empty, except
  // skeleton, which is required.
  void Read(const Json& root) {
    Object(root, "document");
    ReadVersion(root);
    if (const Json* bones = Member(root, "bones")) ReadBones(*bones);
    if (const Json* slots = Member(root, "slots")) ReadSlots(*slots);
    if (const Json* ik = Member(root, "ik")) ReadIk(*ik);
    if (const Json* tc = Member(root, "transform")) ReadTransforms(*tc);
    if (Member(root, "path")) Skip("path constraints");
    if (Member(root, "physics")) Skip("physics constraints");
    if (const Json* skins = Member(root, "skins")) ReadSkins(*skins);
    ResolveLinkedMeshes();
    if (Member(root, "events")) Skip("events");
    if (const Json* animations = Member(root, "animations")) ReadAnimations(*animations);
  }

  // Called after a successful read. As skipped_ is a set, a feature used a hundred times gives a
  // single warning.
  void Warn() const {
    for (const auto& s : skipped_) base::LogWarning("Spine skeleton: skipped " + s);
  }

 private:
  void Skip(const std::string& what) { skipped_.insert(what); }

  // ---- Skeleton and bones ----

  void ReadVersion(const Json& root) {
    const Json* skeleton = Member(root, "skeleton");
    if (!skeleton) throw DataError("no \"skeleton\" section");
    Object(*skeleton, "skeleton");
    data_.version = Str(*skeleton, "spine", "", "skeleton");
    int major = 0, minor = 0;
    // Two numbers must be readable at the start: 3.8.99 gives 3 and 8, and what follows the minor
    // number is ignored.
    if (std::sscanf(data_.version.c_str(), "%d.%d", &major, &minor) != 2) {
      throw DataError("skeleton.spine: no format version");
    }
    if (!((major == 3 && minor == 8) || (major == 4 && minor >= 0 && minor <= 2))) {
      throw DataError("skeleton.spine: format version " + data_.version + " is not read");
    }
    // Set before the other sections, since transform mixes, linked meshes, timelines and curves
    // are read by different rules for 3.8 and 4.x.
    v4_ = major == 4;
    data_.x = Num(*skeleton, "x", 0, "skeleton");
    data_.y = Num(*skeleton, "y", 0, "skeleton");
    data_.width = Num(*skeleton, "width", 0, "skeleton");
    data_.height = Num(*skeleton, "height", 0, "skeleton");
  }

  void ReadBones(const Json& bones) {
    Array(bones, "bones");
    for (size_t i = 0; i < bones.size(); ++i) {
      std::string where = Indexed("bones", i);
      const Json& b = Object(bones[i], where);
      BoneData bd;
      bd.index = static_cast<int>(i);
      bd.name = Str(b, "name", "", where);
      if (bd.name.empty()) throw DataError(where + ": no name");
      // Later sections refer to bones by name, so a second bone of the same name would make those
      // references ambiguous.
      if (data_.FindBone(bd.name) >= 0) throw DataError(where + ": second bone named " + Quote(bd.name));
      std::string parent = Str(b, "parent", "", where);
      if (!parent.empty()) {
        // Parents come first, so a bone naming itself, a later bone or a cycle is refused here.
        bd.parent = data_.FindBone(parent);
        if (bd.parent < 0) throw DataError(where + ": parent " + Quote(parent) + " is not an earlier bone");
      }
      bd.length = Num(b, "length", 0, where);
      bd.x = Num(b, "x", 0, where);
      bd.y = Num(b, "y", 0, where);
      bd.rotation = Num(b, "rotation", 0, where);
      bd.scaleX = Num(b, "scaleX", 1, where);
      bd.scaleY = Num(b, "scaleY", 1, where);
      bd.shearX = Num(b, "shearX", 0, where);
      bd.shearY = Num(b, "shearY", 0, where);
      // The inherit key is tried first and transform second; with neither, the bone inherits
      // normally. An unknown word is an error and is not taken as normal.
      std::string inherit = Str(b, "inherit", Str(b, "transform", "normal", where), where);
      if (inherit == "normal") {
        bd.inherit = Inherit::Normal;
      } else if (inherit == "onlyTranslation") {
        bd.inherit = Inherit::OnlyTranslation;
      } else if (inherit == "noRotationOrReflection") {
        bd.inherit = Inherit::NoRotationOrReflection;
      } else if (inherit == "noScale") {
        bd.inherit = Inherit::NoScale;
      } else if (inherit == "noScaleOrReflection") {
        bd.inherit = Inherit::NoScaleOrReflection;
      } else {
        throw DataError(where + ": unknown inheritance " + Quote(inherit));
      }
      bd.skinRequired = Bool(b, "skin", false, where);
      // Appended only after its parent has been looked up, which keeps parents before children;
      // the index stored above is also the position here.
      data_.bones.push_back(std::move(bd));
    }
  }

  // Turns a name into an index or throws, so a -1 is never stored as a reference. A missing name
  // arrives here as an empty string and fails too, as ReadBones refuses nameless bones.
  int BoneNamed(const std::string& name, const std::string& where) const {
    int i = data_.FindBone(name);
    if (i < 0) throw DataError(where + ": unknown bone " + Quote(name));
    return i;
  }

  int SlotNamed(const std::string& name, const std::string& where) const {
    int i = data_.FindSlot(name);
    if (i < 0) throw DataError(where + ": unknown slot " + Quote(name));
    return i;
  }

  // ---- Slots and constraints ----

  void ReadSlots(const Json& slots) {
    Array(slots, "slots");
    for (size_t i = 0; i < slots.size(); ++i) {
      std::string where = Indexed("slots", i);
      const Json& s = Object(slots[i], where);
      SlotData sd;
      sd.index = static_cast<int>(i);
      sd.name = Str(s, "name", "", where);
      if (sd.name.empty()) throw DataError(where + ": no name");
      if (data_.FindSlot(sd.name) >= 0) throw DataError(where + ": second slot named " + Quote(sd.name));
      sd.bone = BoneNamed(Str(s, "bone", "", where), where + ".bone");
      sd.color = ColorOf(s, "color", Color{}, where);
      // hasDark depends on the key being present, not on its value: a dark colour of black still
      // sets it.
      if (Member(s, "dark")) {
        sd.hasDark = true;
        sd.dark = ColorOf(s, "dark", Color{0, 0, 0, 1}, where);
      }
      sd.attachmentName = Str(s, "attachment", "", where);
      std::string blend = Str(s, "blend", "normal", where);
      if (blend != "normal") {
        // The mode is still checked and stored in the slot; the entry in skipped_ only makes it
        // show up in the log.
        Skip("blend modes other than normal");
        if (blend == "additive") {
          sd.blend = BlendMode::Additive;
        } else if (blend == "multiply") {
          sd.blend = BlendMode::Multiply;
        } else if (blend == "screen") {
          sd.blend = BlendMode::Screen;
        } else {
          throw DataError(where + ": unknown blend mode " + Quote(blend));
        }
      }
      data_.slots.push_back(std::move(sd));
    }
  }

  // The list must be present but may be empty; ReadIk adds its own limit on the count, while
  // ReadTransforms takes any number.
  std::vector<int> BoneList(const Json& c, const std::string& where) {
    const Json* list = Member(c, "bones");
    if (!list) throw DataError(where + ": no bones");
    Array(*list, where + ".bones");
    std::vector<int> bones;
    for (size_t i = 0; i < list->size(); ++i) {
      const Json& n = (*list)[i];
      if (!n.is_string()) throw DataError(Indexed(where + ".bones", i) + ": expected a bone name");
      bones.push_back(BoneNamed(n.get<std::string>(), Indexed(where + ".bones", i)));
    }
    return bones;
  }

  void ReadIk(const Json& list) {
    Array(list, "ik");
    for (size_t i = 0; i < list.size(); ++i) {
      std::string where = Indexed("ik", i);
      const Json& c = Object(list[i], where);
      IkConstraintData ik;
      ik.name = Str(c, "name", "", where);
      ik.order = Int(c, "order", 0, where);
      ik.skinRequired = Bool(c, "skin", false, where);
      ik.bones = BoneList(c, where);
      if (ik.bones.empty() || ik.bones.size() > 2) throw DataError(where + ": needs one or two bones");
      // Bone indices are valid here because BoneList would have thrown otherwise. The parent test
      // fixes the order too: if forearm is the child of upper arm, listing forearm first is
      // refused.
      if (ik.bones.size() == 2 && data_.bones[ik.bones[1]].parent != ik.bones[0]) {
        throw DataError(where + ": the second bone is not a child of the first");
      }
      ik.target = BoneNamed(Str(c, "target", "", where), where + ".target");
      for (int b : ik.bones) {
        if (b == ik.target) throw DataError(where + ": a bone is its own target");
      }
      ik.mix = Num(c, "mix", 1, where);
      if (Num(c, "softness", 0, where) != 0) Skip("IK softness");
      // A flag in the text, a sign in the data: true or absent gives 1, false gives -1.
      ik.bendDirection = Bool(c, "bendPositive", true, where) ? 1 : -1;
      ik.compress = Bool(c, "compress", false, where);
      ik.stretch = Bool(c, "stretch", false, where);
      ik.uniform = Bool(c, "uniform", false, where);
      data_.ikConstraints.push_back(std::move(ik));
    }
  }

  void ReadTransforms(const Json& list) {
    Array(list, "transform");
    for (size_t i = 0; i < list.size(); ++i) {
      std::string where = Indexed("transform", i);
      const Json& c = Object(list[i], where);
      TransformConstraintData tc;
      tc.name = Str(c, "name", "", where);
      tc.order = Int(c, "order", 0, where);
      tc.skinRequired = Bool(c, "skin", false, where);
      tc.bones = BoneList(c, where);
      tc.target = BoneNamed(Str(c, "target", "", where), where + ".target");
      for (int b : tc.bones) {
        if (b == tc.target) throw DataError(where + ": a bone is its own target");
      }
      tc.offsetRotation = Num(c, "rotation", 0, where);
      tc.offsetX = Num(c, "x", 0, where);
      tc.offsetY = Num(c, "y", 0, where);
      tc.offsetScaleX = Num(c, "scaleX", 0, where);
      tc.offsetScaleY = Num(c, "scaleY", 0, where);
      tc.offsetShearY = Num(c, "shearY", 0, where);
      if (v4_) {
        tc.mixRotate = Num(c, "mixRotate", 1, where);
        tc.mixX = Num(c, "mixX", 1, where);
        // The y mixes fall back to the x value and not to 1: mixX of 0.5 alone gives a mixY of 0.5
        // as well.
        tc.mixY = Num(c, "mixY", tc.mixX, where);
        tc.mixScaleX = Num(c, "mixScaleX", 1, where);
        tc.mixScaleY = Num(c, "mixScaleY", tc.mixScaleX, where);
        tc.mixShearY = Num(c, "mixShearY", 1, where);
      } else {
        tc.mixRotate = Num(c, "rotateMix", 1, where);
        // 3.8 has one translate and one scale mix, so each fills both axes.
        tc.mixX = tc.mixY = Num(c, "translateMix", 1, where);
        tc.mixScaleX = tc.mixScaleY = Num(c, "scaleMix", 1, where);
        tc.mixShearY = Num(c, "shearMix", 1, where);
      }
      tc.local = Bool(c, "local", false, where);
      tc.relative = Bool(c, "relative", false, where);
      data_.transformConstraints.push_back(std::move(tc));
    }
  }

  // ---- Skins and attachments ----

  void ReadSkins(const Json& skins) {
    // Two layouts are accepted: an array of objects that carry their name, attachments and lists
    // of bones and constraints, or an object keyed by skin name whose values are the attachments
    // directly. Skins of the second kind get no bone or constraint lists.
    if (skins.is_array()) {
      for (size_t i = 0; i < skins.size(); ++i) {
        std::string where = Indexed("skins", i);
        const Json& s = Object(skins[i], where);
        auto skin = std::make_unique<Skin>();
        skin->name = Str(s, "name", "", where);
        if (skin->name.empty()) throw DataError(where + ": no name");
        ReadSkinLists(*skin, s, where);
        if (const Json* a = Member(s, "attachments")) ReadSkinAttachments(*skin, *a, where + ".attachments");
        AddSkin(std::move(skin), where);
      }
    } else if (skins.is_object()) {
      for (auto it = skins.begin(); it != skins.end(); ++it) {
        std::string where = "skins." + it.key();
        auto skin = std::make_unique<Skin>();
        skin->name = it.key();
        ReadSkinAttachments(*skin, *it, where);
        AddSkin(std::move(skin), where);
      }
    } else {
      throw DataError("skins: expected an array");
    }
  }

  void AddSkin(std::unique_ptr<Skin> skin, const std::string& where) {
    if (data_.FindSkin(skin->name)) throw DataError(where + ": second skin named " + Quote(skin->name));
    // The raw pointer stays good after the move and when the vector grows, because the Skin itself
    // stays where it is on the heap.
    if (skin->name == "default") data_.defaultSkin = skin.get();
    data_.skins.push_back(std::move(skin));
  }

  // The first constraint with the name wins, as ReadIk and ReadTransforms do not refuse a repeated
  // one. The index is into the list that ik selects.
  int ConstraintNamed(const std::string& name, bool ik, const std::string& where) const {
    if (ik) {
      for (size_t i = 0; i < data_.ikConstraints.size(); ++i) {
        if (data_.ikConstraints[i].name == name) return static_cast<int>(i);
      }
    } else {
      for (size_t i = 0; i < data_.transformConstraints.size(); ++i) {
        if (data_.transformConstraints[i].name == name) return static_cast<int>(i);
      }
    }
    throw DataError(where + ": unknown constraint " + Quote(name));
  }

  void ReadSkinLists(Skin& skin, const Json& s, const std::string& where) {
    auto names = [&](const char* key, auto add) {
      const Json* list = Member(s, key);
      if (!list) return;
      Array(*list, where + "." + key);
      for (size_t i = 0; i < list->size(); ++i) {
        const Json& n = (*list)[i];
        std::string w = Indexed(where + "." + key, i);
        if (!n.is_string()) throw DataError(w + ": expected a name");
        add(n.get<std::string>(), w);
      }
    };
    names("bones", [&](const std::string& n, const std::string& w) { skin.bones.push_back(BoneNamed(n, w)); });
    names("ik", [&](const std::string& n, const std::string& w) {
      skin.ikConstraints.push_back(ConstraintNamed(n, true, w));
    });
    names("transform", [&](const std::string& n, const std::string& w) {
      skin.transformConstraints.push_back(ConstraintNamed(n, false, w));
    });
  }

  void ReadSkinAttachments(Skin& skin, const Json& slots, const std::string& where) {
    Object(slots, where);
    for (auto s = slots.begin(); s != slots.end(); ++s) {
      std::string sw = where + "." + s.key();
      int slot = SlotNamed(s.key(), sw);
      Object(*s, sw);
      for (auto a = s->begin(); a != s->end(); ++a) {
        std::string aw = sw + "." + a.key();
        auto attachment = ReadAttachment(Object(*a, aw), skin, slot, a.key(), aw);
        // A null result is an attachment of a skipped type and gets no entry, so a deform timeline
        // that names it is refused later in ReadDeforms.
        if (attachment) skin.attachments[slot][a.key()] = std::move(attachment);
      }
    }
  }

  void FindRegion(Attachment& a, const std::string& where) {
    // Atlases are searched in order and the first match wins when two hold the same region name.
    // The stored pointer goes into the atlas, which data_.atlases keeps alive.
    for (size_t i = 0; i < data_.atlases.size(); ++i) {
      if (const AtlasRegion* r = data_.atlases[i]->FindRegion(a.path)) {
        a.region = r;
        a.atlas = static_cast<int>(i);
        return;
      }
    }
    throw DataError(where + ": region " + Quote(a.path) + " is not in the atlas");
  }

  // FindRegion must have run for the attachment, since its region is dereferenced here.
  void PageSize(const Attachment& a, float& w, float& h) const {
    data_.atlases[a.atlas]->PageSize(a.region->page, 0, 0, w, h);
  }

  std::vector<float> Floats(const Json& obj, const char* key, const std::string& where) {
    std::vector<float> out;
    const Json* list = Member(obj, key);
    if (!list) return out;
    Array(*list, where + "." + key);
    out.reserve(list->size());
    for (size_t i = 0; i < list->size(); ++i) out.push_back(ToFloat((*list)[i], Indexed(where + "." + key, i)));
    return out;
  }

  std::shared_ptr<Attachment> ReadAttachment(const Json& a, Skin& skin, int slot, const std::string& key,
                                             const std::string& where) {
    std::string type = Str(a, "type", "region", where);
    if (type == "boundingbox" || type == "point" || type == "path" || type == "clipping") {
      Skip(type + " attachments");
      return nullptr;
    }
    if (Member(a, "sequence")) Skip("attachment sequences");
    std::string name = Str(a, "name", key, where);
    if (type == "region") {
      auto r = std::make_shared<RegionAttachment>();
      r->type = AttachmentType::Region;
      r->name = key;
      // The path falls back to name and name to the key: key head with name head_b and no path
      // looks for the region head_b, while the attachment is still filed under head.
      r->path = Str(a, "path", name, where);
      r->x = Num(a, "x", 0, where);
      r->y = Num(a, "y", 0, where);
      r->scaleX = Num(a, "scaleX", 1, where);
      r->scaleY = Num(a, "scaleY", 1, where);
      r->rotation = Num(a, "rotation", 0, where);
      r->width = Num(a, "width", 32, where);
      r->height = Num(a, "height", 32, where);
      r->color = ColorOf(a, "color", Color{}, where);
      // The region comes first: UpdateOffsets works from it, and PageSize reads its page.
      FindRegion(*r, where);
      r->UpdateOffsets();
      float pw, ph;
      PageSize(*r, pw, ph);
      r->UpdateUVs(pw, ph);
      return r;
    }
    if (type != "mesh" && type != "linkedmesh") throw DataError(where + ": unknown attachment type " + Quote(type));
    auto m = std::make_shared<MeshAttachment>();
    m->type = AttachmentType::Mesh;
    m->name = key;
    m->path = Str(a, "path", name, where);
    m->color = ColorOf(a, "color", Color{}, where);
    m->width = Num(a, "width", 0, where);
    m->height = Num(a, "height", 0, where);
    FindRegion(*m, where);
    // A linked mesh takes its geometry from its parent. It is noted in linked_ and goes into the
    // skin still empty; both hold the same object, so filling it in ResolveLinkedMeshes shows in
    // the skin.
    if (type == "linkedmesh") {
      LinkedMesh link;
      link.mesh = m;
      link.skin = Str(a, "skin", "", where);
      link.parent = Str(a, "parent", "", where);
      link.slot = slot;
      link.inheritTimelines = Bool(a, v4_ ? "timelines" : "deform", true, where);
      link.where = where;
      if (link.parent.empty()) throw DataError(where + ": linked mesh without a parent");
      linked_.push_back(std::move(link));
      return m;
    }
    m->regionUVs = Floats(a, "uvs", where);
    if (m->regionUVs.size() % 2 != 0) throw DataError(where + ".uvs: odd count");
    // Set before the vertices and triangles are read, as both are checked against it.
    m->vertexCount = static_cast<int>(m->regionUVs.size() / 2);
    ReadVertices(*m, a, where);
    const Json* tris = Member(a, "triangles");
    if (!tris) throw DataError(where + ": no triangles");
    Array(*tris, where + ".triangles");
    if (tris->size() % 3 != 0) throw DataError(where + ".triangles: count is not a multiple of 3");
    m->triangles.reserve(tris->size());
    for (size_t i = 0; i < tris->size(); ++i) {
      long long t = ToInt((*tris)[i], Indexed(where + ".triangles", i));
      // Build offsets these indices by the batch's first vertex, so one out of range would reach
      // into another attachment's vertices or past the end.
      if (t < 0 || t >= m->vertexCount) throw DataError(Indexed(where + ".triangles", i) + ": vertex index out of range");
      m->triangles.push_back(static_cast<std::uint32_t>(t));
    }
    m->hullLength = Int(a, "hull", 0, where) * 2;
    float pw, ph;
    PageSize(*m, pw, ph);
    m->UpdateUVs(pw, ph);
    (void)skin;
    return m;
  }

  void ReadVertices(MeshAttachment& m, const Json& a, const std::string& where) {
    std::vector<float> v = Floats(a, "vertices", where);
    // As many floats as uvs is taken to mean x, y per vertex. One weighted vertex with a single
    // bone already takes 5 floats against 2 uvs.
    if (v.size() == m.regionUVs.size()) {
      m.vertices = std::move(v);
      m.deformLength = static_cast<int>(m.vertices.size());
      return;
    }
    // Weighted: per vertex a bone count, then bone index, x, y, weight for each bone.
    size_t i = 0;
    int vertices = 0;
    std::string vw = where + ".vertices";
    int boneCount = static_cast<int>(data_.bones.size());
    while (i < v.size()) {
      // For 2, 0, 1, 2, 0.75, 1, 3, 4, 0.25 the count is 2; bones becomes 2, 0, 1, vertices
      // becomes 1, 2, 0.75, 3, 4, 0.25 and deformLength is 6 / 3 * 2 = 4.
      float n = v[i++];
      // Each bone takes 4 floats, so a count of 2 needs 8 more after it; with 7 left it is
      // refused. This keeps the reads up to v[i + 3] inside the list.
      if (!(n >= 0) || n != std::floor(n) || n * 4 > static_cast<float>(v.size() - i)) {
        throw DataError(Indexed(vw, i - 1) + ": bone count runs past the end of the vertices");
      }
      int count = static_cast<int>(n);
      m.bones.push_back(count);
      for (int k = 0; k < count; ++k) {
        float b = v[i];
        // ComputeWorldVertices indexes the bones with these numbers directly, so a bad one has to
        // be stopped here.
        if (!(b >= 0) || b != std::floor(b) || b >= static_cast<float>(boneCount)) {
          throw DataError(Indexed(vw, i) + ": bone index out of range");
        }
        m.bones.push_back(static_cast<int>(b));
        m.vertices.push_back(v[i + 1]);
        m.vertices.push_back(v[i + 2]);
        m.vertices.push_back(v[i + 3]);
        i += 4;
      }
      ++vertices;
    }
    if (vertices != m.vertexCount) {
      throw DataError(vw + ": " + std::to_string(vertices) + " vertices for " + std::to_string(m.vertexCount) + " uvs");
    }
    if (m.bones.empty()) m.bones.push_back(0);  // no vertices at all: still weighted
    m.deformLength = static_cast<int>(m.vertices.size() / 3 * 2);
  }

  struct LinkedMesh {
    std::shared_ptr<MeshAttachment> mesh;
    std::string skin, parent, where;
    int slot = 0;
    bool inheritTimelines = true;
  };

  // Each round copies geometry from parents that are already complete and puts the rest off. If A
  // is plain, B links to A and C to B, then with C first in the list C waits, B is filled, and C
  // follows in the second round.
  void ResolveLinkedMeshes() {
    // A parent may itself be linked: resolve in rounds until nothing changes.
    std::vector<LinkedMesh> pending = std::move(linked_);
    std::set<const MeshAttachment*> unresolved;
    for (auto& l : pending) unresolved.insert(l.mesh.get());
    while (!pending.empty()) {
      std::vector<LinkedMesh> next;
      for (auto& l : pending) {
        const Skin* skin = l.skin.empty() ? data_.defaultSkin : data_.FindSkin(l.skin);
        if (!skin) throw DataError(l.where + ": unknown skin " + Quote(l.skin.empty() ? "default" : l.skin));
        Attachment* parent = skin->Get(l.slot, l.parent);
        if (!parent || parent->type != AttachmentType::Mesh) {
          throw DataError(l.where + ": parent mesh " + Quote(l.parent) + " not found");
        }
        auto* p = static_cast<MeshAttachment*>(parent);
        if (unresolved.count(p)) {
          next.push_back(std::move(l));
          continue;
        }
        MeshAttachment& m = *l.mesh;
        m.bones = p->bones;
        m.vertices = p->vertices;
        m.vertexCount = p->vertexCount;
        m.deformLength = p->deformLength;
        // These uvs are over the original image, not the page, so the parent's can be shared; they
        // are mapped below to the page through this mesh's own region.
        m.regionUVs = p->regionUVs;
        m.triangles = p->triangles;
        m.hullLength = p->hullLength;
        // The parent is complete, so its own timelineAttachment is final, and a chain of
        // inheriting links ends at one mesh. Without inheriting, the mesh points to itself and
        // starts a new chain.
        m.timelineAttachment = l.inheritTimelines ? p->timelineAttachment : &m;
        float pw, ph;
        PageSize(m, pw, ph);
        m.UpdateUVs(pw, ph);
        // Taken out at once, so a link later in the same round can already use it.
        unresolved.erase(&m);
      }
      // A round that fills nothing would repeat forever. A mesh that names itself as parent ends
      // here too.
      if (next.size() == pending.size()) throw DataError(next.front().where + ": linked meshes form a cycle");
      pending = std::move(next);
    }
  }

  // ---- Animations ----

  void ReadAnimations(const Json& animations) {
    Object(animations, "animations");
    // The JSON library walks an object in key order, not in the order of the text, so the
    // animations end up sorted by name.
    for (auto it = animations.begin(); it != animations.end(); ++it) {
      std::string where = "animations." + it.key();
      Animation anim;
      anim.name = it.key();
      ReadAnimation(anim, Object(*it, where), where);
      // Attachment keys go first so that a deform key of the same pose is not cleared by the
      // attachment change that follows it.
      std::stable_partition(anim.timelines.begin(), anim.timelines.end(),
                            [](const Timeline& t) { return t.type == TimelineType::Attachment; });
      data_.animations.push_back(std::move(anim));
    }
  }

  void ReadAnimation(Animation& anim, const Json& a, const std::string& where) {
    if (const Json* bones = Member(a, "bones")) {
      Object(*bones, where + ".bones");
      for (auto b = bones->begin(); b != bones->end(); ++b) {
        std::string bw = where + ".bones." + b.key();
        int bone = BoneNamed(b.key(), bw);
        Object(*b, bw);
        for (auto t = b->begin(); t != b->end(); ++t) ReadBoneTimeline(anim, bone, t.key(), *t, bw + "." + t.key());
      }
    }
    if (const Json* slots = Member(a, "slots")) {
      Object(*slots, where + ".slots");
      for (auto s = slots->begin(); s != slots->end(); ++s) {
        std::string sw = where + ".slots." + s.key();
        int slot = SlotNamed(s.key(), sw);
        Object(*s, sw);
        for (auto t = s->begin(); t != s->end(); ++t) ReadSlotTimeline(anim, slot, t.key(), *t, sw + "." + t.key());
      }
    }
    for (const char* key : {"ik", "transform", "path", "physics"}) {
      if (Member(a, key)) Skip(std::string(key) + " constraint timelines");
    }
    if (Member(a, "events")) Skip("events");
    if (const Json* deform = Member(a, v4_ ? "attachments" : "deform")) ReadDeforms(anim, *deform, where);
    // Both spellings of the key are read; drawOrder wins if both are present.
    const Json* order = Member(a, "drawOrder");
    if (!order) order = Member(a, "draworder");
    if (order) ReadDrawOrder(anim, *order, where + ".drawOrder");
  }

  // Key times, checked to rise; the animation's duration covers the last.
  void ReadTimes(Animation& anim, const Json& keys, CurveTimeline& curve, const std::string& where) {
    float last = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
      std::string kw = Indexed(where, i);
      const Json& k = Object(keys[i], kw);
      float t = Num(k, "time", 0, kw);
      // Equal times pass and a falling one is refused. An absent time counts as 0, so after a key
      // at 0.5 it fails as well.
      if (t < 0 || (i > 0 && t < last)) throw DataError(kw + ": keys out of time order");
      curve.SetTime(static_cast<int>(i), t);
      last = t;
    }
    // The maximum is kept because the timelines of an animation share this duration and the
    // longest one decides.
    if (!keys.empty()) anim.duration = std::max(anim.duration, last);
  }

  // The curve of key i towards key i + 1. Progress mode: 3.8's one curve per key (a number
  // cx1 with c2..c4, or four numbers), 4.x deform's four numbers; value mode: 4.x's four
  // numbers per channel.
  void ReadCurve(const Json& key, CurveTimeline& curve, int i, const std::string& where) {
    // The last key has no following key and so no curve; reading Time(i + 1) below relies on this.
    if (i + 1 >= curve.FrameCount()) return;
    const Json* c = Member(key, "curve");
    int channels = curve.ProgressMode() ? 1 : curve.Channels();
    if (!c) return;
    if (c->is_string()) {
      if (c->get<std::string>() != "stepped") throw DataError(where + ".curve: unknown curve " + Quote(c->get<std::string>()));
      for (int ch = 0; ch < channels; ++ch) curve.SetStepped(i, ch);
      return;
    }
    float t0 = curve.Time(i), t1 = curve.Time(i + 1);
    if (!v4_) {
      float cx1, cy1, cx2, cy2;
      if (c->is_number()) {
        cx1 = ToFloat(*c, where + ".curve");
        cy1 = Num(key, "c2", 0, where);
        cx2 = Num(key, "c3", 1, where);
        cy2 = Num(key, "c4", 1, where);
      } else {
        Array(*c, where + ".curve");
        if (c->size() != 4) throw DataError(where + ".curve: expected 4 numbers");
        cx1 = ToFloat((*c)[0], where + ".curve");
        cy1 = ToFloat((*c)[1], where + ".curve");
        cx2 = ToFloat((*c)[2], where + ".curve");
        cy2 = ToFloat((*c)[3], where + ".curve");
      }
      // 3.8 gives the handles as fractions of the stretch between two keys. With keys at 1 and 3
      // and cx1 of 0.25 the time is 1 + 0.25 * 2 = 1.5; the y values stay as progress.
      curve.SetBezier(i, 0, t0 + cx1 * (t1 - t0), cy1, t0 + cx2 * (t1 - t0), cy2);
      return;
    }
    Array(*c, where + ".curve");
    if (c->size() < static_cast<size_t>(channels) * 4) throw DataError(where + ".curve: too few numbers");
    for (int ch = 0; ch < channels; ++ch) {
      float p[4];
      // 4.x handles are passed on unchanged, four per channel one after the other: channel 2 reads
      // numbers 8 to 11.
      for (int k = 0; k < 4; ++k) p[k] = ToFloat((*c)[ch * 4 + k], where + ".curve");
      curve.SetBezier(i, ch, p[0], p[1], p[2], p[3]);
    }
  }

  // A curve timeline of `channels` values per key, each value read by `value`.
  template <class ValueFn>
  void ReadCurveTimeline(Animation& anim, Timeline& tl, const Json& keysJson, int channels, bool progress,
                         const std::string& where, ValueFn value) {
    const Json& keys = Array(keysJson, where);
    tl.curve.Reset(static_cast<int>(keys.size()), channels, progress);
    ReadTimes(anim, keys, tl.curve, where);
    for (size_t i = 0; i < keys.size(); ++i) {
      std::string kw = Indexed(where, i);
      value(keys[i], tl.curve.Values(static_cast<int>(i)), kw);
    }
    // A second pass, since ReadCurve looks at the time of the next key, and all times and values
    // are in place by now.
    for (size_t i = 0; i < keys.size(); ++i) ReadCurve(keys[i], tl.curve, static_cast<int>(i), Indexed(where, i));
  }

  void ReadBoneTimeline(Animation& anim, int bone, const std::string& name, const Json& keys, const std::string& where) {
    Timeline tl;
    tl.target = bone;
    // Progress mode for 3.8, where one curve serves all values of a key; 4.x has a curve per
    // value.
    bool progress = !v4_;
    // The helpers one and two set the type and read one value or an x, y pair per key; def is what
    // an absent value means, 1 for scales and 0 for the rest.
    auto one = [&](TimelineType type, const char* key, float def) {
      tl.type = type;
      ReadCurveTimeline(anim, tl, keys, 1, progress, where, [&](const Json& k, float* out, const std::string& kw) {
        out[0] = Num(Object(k, kw), key, def, kw);
      });
    };
    auto two = [&](TimelineType type, float def) {
      tl.type = type;
      ReadCurveTimeline(anim, tl, keys, 2, progress, where, [&](const Json& k, float* out, const std::string& kw) {
        out[0] = Num(Object(k, kw), "x", def, kw);
        out[1] = Num(k, "y", def, kw);
      });
    };
    if (name == "rotate") {
      one(TimelineType::Rotate, v4_ ? "value" : "angle", 0);
      if (!v4_) {
        // 3.8 turns the shorter way between keys: unwrap so that plain interpolation does.
        for (int i = 1; i < tl.curve.FrameCount(); ++i) {
          // Keys of 170 and -170 differ by -340, which wraps to 20, so the second becomes 190.
          // Each key builds on the already unwrapped one before it. The handles set earlier still
          // fit, because in progress mode they are given as progress and not as angles.
          float prev = tl.curve.Values(i - 1)[0];
          tl.curve.Values(i)[0] = prev + WrapDegrees(tl.curve.Values(i)[0] - prev);
        }
      }
    } else if (name == "translate") {
      two(TimelineType::Translate, 0);
    } else if (name == "scale") {
      two(TimelineType::Scale, 1);
    } else if (name == "shear") {
      two(TimelineType::Shear, 0);
    } else if (name == "translatex") {
      one(TimelineType::TranslateX, "value", 0);
    } else if (name == "translatey") {
      one(TimelineType::TranslateY, "value", 0);
    } else if (name == "scalex") {
      one(TimelineType::ScaleX, "value", 1);
    } else if (name == "scaley") {
      one(TimelineType::ScaleY, "value", 1);
    } else if (name == "shearx") {
      one(TimelineType::ShearX, "value", 0);
    } else if (name == "sheary") {
      one(TimelineType::ShearY, "value", 0);
    } else if (name == "inherit") {
      Skip("inheritance timelines");
      return;
    } else {
      throw DataError(where + ": unknown bone timeline");
    }
    // A timeline without keys holds nothing to apply and is dropped; it has not changed the
    // duration either.
    if (tl.curve.FrameCount() > 0) anim.timelines.push_back(std::move(tl));
  }

  void ReadSlotTimeline(Animation& anim, int slot, const std::string& name, const Json& keysJson, const std::string& where) {
    Timeline tl;
    tl.target = slot;
    bool progress = !v4_;
    if (name == "attachment") {
      const Json& keys = Array(keysJson, where);
      tl.type = TimelineType::Attachment;
      tl.curve.Reset(static_cast<int>(keys.size()), 1, true);
      ReadTimes(anim, keys, tl.curve, where);
      for (size_t i = 0; i < keys.size(); ++i) {
        std::string kw = Indexed(where, i);
        const Json* n = Member(keys[i], "name");
        if (n && !n->is_string()) throw DataError(kw + ".name: expected a string");
        // The names run parallel to the keys. An absent or null name is kept as nullopt, apart
        // from an empty string; ReadTimes has already checked that each key is an object.
        tl.names.push_back(n ? std::optional<std::string>(n->get<std::string>()) : std::nullopt);
      }
    } else if (name == "color" || name == "rgba") {
      tl.type = TimelineType::Rgba;
      ReadCurveTimeline(anim, tl, keysJson, 4, progress, where, [&](const Json& k, float* out, const std::string& kw) {
        Color c = ColorOf(Object(k, kw), "color", Color{}, kw);
        out[0] = c.r;
        out[1] = c.g;
        out[2] = c.b;
        out[3] = c.a;
      });
    } else if (name == "rgb") {
      tl.type = TimelineType::Rgb;
      ReadCurveTimeline(anim, tl, keysJson, 3, progress, where, [&](const Json& k, float* out, const std::string& kw) {
        Color c = ColorOf(Object(k, kw), "color", Color{}, kw);
        out[0] = c.r;
        out[1] = c.g;
        out[2] = c.b;
      });
    } else if (name == "alpha") {
      tl.type = TimelineType::Alpha;
      ReadCurveTimeline(anim, tl, keysJson, 1, progress, where, [&](const Json& k, float* out, const std::string& kw) {
        out[0] = Num(Object(k, kw), "value", 1, kw);
      });
    } else if (name == "twoColor" || name == "rgba2" || name == "rgb2") {
      bool alpha = name != "rgb2";
      tl.type = alpha ? TimelineType::Rgba2 : TimelineType::Rgb2;
      int n = alpha ? 7 : 6;
      ReadCurveTimeline(anim, tl, keysJson, n, progress, where, [&](const Json& k, float* out, const std::string& kw) {
        Color light = ColorOf(Object(k, kw), "light", Color{}, kw);
        Color dark = ColorOf(k, "dark", Color{0, 0, 0, 1}, kw);
        // The running index lets both layouts share the code: the dark colour starts at index 4
        // with alpha and at 3 without, giving 7 or 6 values.
        int i = 0;
        out[i++] = light.r;
        out[i++] = light.g;
        out[i++] = light.b;
        if (alpha) out[i++] = light.a;
        out[i++] = dark.r;
        out[i++] = dark.g;
        out[i++] = dark.b;
      });
    } else if (name == "sequence") {
      Skip("attachment sequences");
      return;
    } else {
      throw DataError(where + ": unknown slot timeline");
    }
    if (tl.curve.FrameCount() > 0) anim.timelines.push_back(std::move(tl));
  }

  void ReadDeforms(Animation& anim, const Json& skins, const std::string& where) {
    Object(skins, where);
    for (auto sk = skins.begin(); sk != skins.end(); ++sk) {
      std::string skw = where + "." + sk.key();
      const Skin* skin = data_.FindSkin(sk.key());
      if (!skin) throw DataError(skw + ": unknown skin");
      Object(*sk, skw);
      for (auto s = sk->begin(); s != sk->end(); ++s) {
        std::string sw = skw + "." + s.key();
        int slot = SlotNamed(s.key(), sw);
        Object(*s, sw);
        for (auto a = s->begin(); a != s->end(); ++a) {
          std::string aw = sw + "." + a.key();
          // 3.8 has the key list directly under the attachment name; 4.x has an object there with
          // the list under deform, and an attachment without that entry is passed over.
          const Json* keys = &*a;
          if (v4_) {
            Object(*a, aw);
            if (Member(*a, "sequence")) Skip("attachment sequences");
            keys = Member(*a, "deform");
            if (!keys) continue;
            aw += ".deform";
          }
          Attachment* att = skin->Get(slot, a.key());
          if (!att || att->type != AttachmentType::Mesh) throw DataError(aw + ": no mesh " + Quote(a.key()) + " in that skin");
          ReadDeform(anim, slot, static_cast<const MeshAttachment*>(att), *keys, aw);
        }
      }
    }
  }

  void ReadDeform(Animation& anim, int slot, const MeshAttachment* mesh, const Json& keysJson, const std::string& where) {
    const Json& keys = Array(keysJson, where);
    Timeline tl;
    tl.type = TimelineType::Deform;
    tl.target = slot;
    tl.attachment = mesh;
    tl.curve.Reset(static_cast<int>(keys.size()), 1, true);
    ReadTimes(anim, keys, tl.curve, where);
    // Final only after ResolveLinkedMeshes; for a linked mesh it would be 0 before that, and any
    // key with vertices would be refused.
    size_t length = static_cast<size_t>(mesh->deformLength);
    for (size_t i = 0; i < keys.size(); ++i) {
      std::string kw = Indexed(where, i);
      const Json& k = keys[i];
      // Keys are stored at full length, with zeros where the text leaves floats out. With a length
      // of 8, offset 2 and three numbers, floats 2 to 4 are set and the rest stay 0.
      std::vector<float> frame(length, 0.0f);
      std::vector<float> v = Floats(k, "vertices", kw);
      long long offset = Member(k, "offset") ? ToInt(*Member(k, "offset"), kw + ".offset") : 0;
      if (offset < 0 || static_cast<unsigned long long>(offset) + v.size() > length) {
        throw DataError(kw + ": vertices run past the mesh");
      }
      std::copy(v.begin(), v.end(), frame.begin() + offset);
      tl.deforms.push_back(std::move(frame));
    }
    for (size_t i = 0; i < keys.size(); ++i) ReadCurve(keys[i], tl.curve, static_cast<int>(i), Indexed(where, i));
    if (!keys.empty()) anim.timelines.push_back(std::move(tl));
  }

  void ReadDrawOrder(Animation& anim, const Json& keysJson, const std::string& where) {
    const Json& keys = Array(keysJson, where);
    Timeline tl;
    tl.type = TimelineType::DrawOrder;
    tl.curve.Reset(static_cast<int>(keys.size()), 1, true);
    ReadTimes(anim, keys, tl.curve, where);
    int n = static_cast<int>(data_.slots.size());
    for (size_t i = 0; i < keys.size(); ++i) {
      std::string kw = Indexed(where, i);
      const Json* offsets = Member(keys[i], "offsets");
      // A key without offsets gets an empty entry, which keeps drawOrders parallel to the keys.
      if (!offsets) {
        tl.drawOrders.emplace_back();
        continue;
      }
      Array(*offsets, kw + ".offsets");
      // Maps a draw position to a slot index, -1 while free. With slots a, b, c, d and a moved by
      // 2, order[2] takes a, while b, c and d are unchanged and fill the free places in turn: b,
      // c, a, d.
      std::vector<int> order(n, -1);
      std::vector<int> unchanged;
      int original = 0;
      for (size_t j = 0; j < offsets->size(); ++j) {
        std::string ow = Indexed(kw + ".offsets", j);
        const Json& o = Object((*offsets)[j], ow);
        int slot = SlotNamed(Str(o, "slot", "", ow), ow);
        // original only moves forward, so entries must come in setup order; a slot named twice
        // fails here as well.
        if (slot < original) throw DataError(ow + ": slots out of order");
        while (original != slot) unchanged.push_back(original++);
        long long to = static_cast<long long>(original) + Int(o, "offset", 0, ow);
        if (to < 0 || to >= n || order[to] != -1) throw DataError(ow + ": offset out of range");
        order[to] = original++;
      }
      while (original < n) unchanged.push_back(original++);
      size_t u = 0;
      for (int k = 0; k < n; ++k) {
        // Each slot went either into order or into unchanged, so the free places and the unchanged
        // slots are equal in number and u stays in range.
        if (order[k] == -1) order[k] = unchanged[u++];
      }
      tl.drawOrders.push_back(std::move(order));
    }
    if (!keys.empty()) anim.timelines.push_back(std::move(tl));
  }

  SkeletonData& data_;
  bool v4_ = false;
  std::set<std::string> skipped_;
  std::vector<LinkedMesh> linked_;
};

}  // namespace

std::shared_ptr<SkeletonData> SkeletonJson::Read(std::string_view text, std::vector<std::shared_ptr<const Atlas>> atlases) {
  auto data = std::make_shared<SkeletonData>();
  data->atlases = std::move(atlases);
  // Checked up front because FindRegion dereferences each atlas. An empty list passes, but then
  // the first region or mesh attachment fails.
  for (const auto& a : data->atlases) {
    if (!a) {
      base::LogError("Spine skeleton: no atlas");
      return nullptr;
    }
  }
  Reader reader(*data);
  try {
    // The callback runs during parsing, so nesting that is too deep stops the parse before the
    // rest of the tree is built. Returning true keeps every value.
    Json doc = Json::parse(text.begin(), text.end(), [](int depth, Json::parse_event_t, Json&) {
      if (depth > kMaxDepth) throw DepthError{};
      return true;
    });
    reader.Read(doc);
  } catch (const DepthError&) {
    base::LogError("Spine skeleton: nesting deeper than " + std::to_string(kMaxDepth) + " levels");
    return nullptr;
  } catch (const Json::exception& e) {
    base::LogError(std::string("Spine skeleton: bad JSON: ") + e.what());
    return nullptr;
  } catch (const DataError& e) {
    base::LogError(std::string("Spine skeleton: ") + e.what());
    return nullptr;
  }
  // Reached only on success; on failure the half-filled data is dropped with its last reference.
  reader.Warn();
  return data;
}

}  // namespace Corvanta::Player::Spine
