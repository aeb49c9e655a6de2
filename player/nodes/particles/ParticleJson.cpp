#include "player/nodes/particles/ParticleJson.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/Utf.h"

// Sections: the reader and its failure, member tables, value readers, the record tables of
// both documents, the entry points.
namespace Corvanta::Player::Particles {

bool OrdinalLess::operator()(std::string_view a, std::string_view b) const {
  return base::CompareOrdinal(a, b) < 0;
}

namespace {

using Json = nlohmann::json;

constexpr int kMaxDepth = 64;
// Bytes of records and strings one document may produce; far above any real effect, low
// enough that a small hostile file cannot ask for gigabytes ("[{},{},...]" of emitters).
constexpr std::size_t kRecordBudget = std::size_t{64} << 20;

struct ReadFailure {
  std::string message;
};

// Where the reader is (for messages) and how much it may still build.
class Reader {
 public:
  explicit Reader(const char* document) : document_(document) {}

  [[noreturn]] void Fail(std::string_view what) const {
    std::string message = std::string(document_) + ": ";
    if (!path_.empty()) message += path_ + ": ";
    message += what;
    throw ReadFailure{std::move(message)};
  }
  void Charge(std::size_t bytes) {
    if (bytes > budget_) Fail("the document holds more records than a particle effect can use");
    budget_ -= bytes;
  }

  // Appends "key" (after a dot) or "[i]" to the path while alive.
  class Step {
   public:
    Step(Reader& r, std::string_view key) : r_(r), size_(r.path_.size()) {
      if (!r.path_.empty()) r.path_ += '.';
      r.path_ += key;
    }
    Step(Reader& r, std::size_t index) : r_(r), size_(r.path_.size()) {
      // Appended piece by piece: GCC 12 at -O3 misreads the inlined "[" + string as overlapping.
      r.path_ += '[';
      r.path_ += std::to_string(index);
      r.path_ += ']';
    }
    ~Step() { r_.path_.resize(size_); }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

   private:
    Reader& r_;
    std::size_t size_;
  };

 private:
  const char* document_;
  std::string path_;
  std::size_t budget_ = kRecordBudget;
};

// ---------------------------------------------------------------------------------------------
// Member tables: each record lists its members once (Describe, below); keys are looked up by
// their ASCII lower case.

template <class T>
class Members {
 public:
  using ReadFn = std::function<void(T&, const Json&, Reader&)>;

  template <class C, class V>
  void Add(std::string_view name, V C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    byName_.emplace(base::AsciiLower(name), [member](T& object, const Json& value, Reader& r) {
      ReadValue(value, object.*member, r);
    });
  }

  const ReadFn* Find(std::string_view key) const {
    auto it = byName_.find(base::AsciiLower(key));
    return it == byName_.end() ? nullptr : &it->second;
  }

 private:
  std::unordered_map<std::string, ReadFn> byName_;
};

template <class T>
void Describe(Members<T>& m);

template <class T>
const Members<T>& MembersOf() {
  static const Members<T> table = [] {
    Members<T> m;
    Describe(m);
    return m;
  }();
  return table;
}

// ---------------------------------------------------------------------------------------------
// Value readers. Null keeps the member's zero value everywhere.

void ReadValue(const Json& v, float& out, Reader& r) {
  if (v.is_null()) return;
  if (!v.is_number()) r.Fail("a number was expected");
  out = static_cast<float>(v.get<double>());
}

template <class I>
void ReadWhole(const Json& v, I& out, Reader& r) {
  if (v.is_null()) return;
  constexpr auto lo = std::numeric_limits<I>::min();
  constexpr auto hi = std::numeric_limits<I>::max();
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(hi)) r.Fail("the number is out of range");
    out = static_cast<I>(u);
  } else if (v.is_number_integer()) {
    auto s = v.get<std::int64_t>();
    if (s < static_cast<std::int64_t>(lo) || s > static_cast<std::int64_t>(hi)) r.Fail("the number is out of range");
    out = static_cast<I>(s);
  } else if (v.is_number_float()) {
    double d = v.get<double>();
    if (!(d == std::floor(d))) r.Fail("a whole number was expected");
    if (d < static_cast<double>(lo) || d > static_cast<double>(hi)) r.Fail("the number is out of range");
    out = static_cast<I>(d);
  } else {
    r.Fail("a whole number was expected");
  }
}

void ReadValue(const Json& v, std::int32_t& out, Reader& r) { ReadWhole(v, out, r); }
void ReadValue(const Json& v, std::uint32_t& out, Reader& r) { ReadWhole(v, out, r); }

void ReadValue(const Json& v, bool& out, Reader& r) {
  if (v.is_null()) return;
  if (!v.is_boolean()) r.Fail("true or false was expected");
  out = v.get<bool>();
}

void ReadValue(const Json& v, base::NullableString& out, Reader& r) {
  if (v.is_null()) return;
  if (!v.is_string()) r.Fail("a string was expected");
  const auto& s = v.get_ref<const std::string&>();
  r.Charge(s.size());
  out = s;
}

template <class T>
void ReadValue(const Json& v, T& out, Reader& r) {
  if (v.is_null()) return;
  if (!v.is_object()) r.Fail("an object was expected");
  r.Charge(sizeof(T));
  const auto& members = MembersOf<T>();
  for (const auto& [key, value] : v.items()) {
    if (const auto* read = members.Find(key)) {
      Reader::Step step(r, key);
      (*read)(out, value, r);
    }
  }
}

template <class T>
void ReadValue(const Json& v, std::vector<T>& out, Reader& r) {
  if (v.is_null()) return;
  if (!v.is_array()) r.Fail("an array was expected");
  out.clear();
  for (std::size_t i = 0; i < v.size(); ++i) {
    Reader::Step step(r, i);
    ReadValue(v[i], out.emplace_back(), r);
  }
}

void ReadValue(const Json& v, std::map<std::string, Frame, OrdinalLess>& out, Reader& r) {
  if (v.is_null()) return;
  if (!v.is_object()) r.Fail("an object was expected");
  for (const auto& [key, value] : v.items()) {
    Reader::Step step(r, key);
    r.Charge(key.size() + sizeof(Frame) + 64);
    Frame frame;
    ReadValue(value, frame, r);
    out.insert_or_assign(key, frame);
  }
}

// ---------------------------------------------------------------------------------------------
// The bundle document.

template <>
void Describe(Members<Spawn>& m) {
  m.Add("type", &Spawn::type);
  m.Add("id", &Spawn::id);
  m.Add("scale", &Spawn::scale);
  m.Add("containerId", &Spawn::containerId);
  m.Add("adoptRotation", &Spawn::adoptRotation);
}

template <>
void Describe(Members<Spawns>& m) {
  m.Add("onStart", &Spawns::onStart);
  m.Add("onHalfway", &Spawns::onHalfway);
  m.Add("onBounce", &Spawns::onBounce);
  m.Add("onComplete", &Spawns::onComplete);
}

template <>
void Describe(Members<ComponentParams>& m) {
  m.Add("animationSpeedMin", &ComponentParams::animationSpeedMin);
  m.Add("animationSpeedMax", &ComponentParams::animationSpeedMax);
  m.Add("anchorX", &ComponentParams::anchorX);
  m.Add("anchorY", &ComponentParams::anchorY);
  m.Add("loop", &ComponentParams::loop);
}

template <>
void Describe(Members<Settings>& m) {
  using S = Settings;
  m.Add("componentType", &S::componentType);
  m.Add("componentID", &S::componentID);
  m.Add("componentParams", &S::componentParams);
  m.Add("durationMin", &S::durationMin);
  m.Add("durationMax", &S::durationMax);
  m.Add("distanceMin", &S::distanceMin);
  m.Add("distanceMax", &S::distanceMax);
  m.Add("distanceEase", &S::distanceEase);
  m.Add("moveSpeedMin", &S::moveSpeedMin);
  m.Add("moveSpeedMax", &S::moveSpeedMax);
  m.Add("bounceFacMin", &S::bounceFacMin);
  m.Add("bounceFacMax", &S::bounceFacMax);
  m.Add("frictionMin", &S::frictionMin);
  m.Add("frictionMax", &S::frictionMax);
  m.Add("useMotion", &S::useMotion);
  m.Add("useRotation", &S::useRotation);
  m.Add("useAlpha", &S::useAlpha);
  m.Add("useScale", &S::useScale);
  m.Add("useTint", &S::useTint);
  m.Add("useChilds", &S::useChilds);
  m.Add("useSpawns", &S::useSpawns);
  m.Add("stopOnBounce", &S::stopOnBounce);
  m.Add("align", &S::align);
  m.Add("blendMode", &S::blendMode);
  m.Add("addOnTop", &S::addOnTop);
  m.Add("rotationSpeedMin", &S::rotationSpeedMin);
  m.Add("rotationSpeedMax", &S::rotationSpeedMax);
  m.Add("randomRotationDirection", &S::randomRotationDirection);
  m.Add("randomStartRotation", &S::randomStartRotation);
  m.Add("fadeIn", &S::fadeIn);
  m.Add("fadeInDurationFac", &S::fadeInDurationFac);
  m.Add("fadeInEase", &S::fadeInEase);
  m.Add("alphaStartMin", &S::alphaStartMin);
  m.Add("alphaStartMax", &S::alphaStartMax);
  m.Add("alphaEndMin", &S::alphaEndMin);
  m.Add("alphaEndMax", &S::alphaEndMax);
  m.Add("alphaEase", &S::alphaEase);
  m.Add("tintStart", &S::tintStart);
  m.Add("tintEnd", &S::tintEnd);
  m.Add("tintEase", &S::tintEase);
  m.Add("scaleIn", &S::scaleIn);
  m.Add("scaleInDurationFac", &S::scaleInDurationFac);
  m.Add("scaleInEase", &S::scaleInEase);
  m.Add("uniformScale", &S::uniformScale);
  m.Add("scaleXStartMin", &S::scaleXStartMin);
  m.Add("scaleXStartMax", &S::scaleXStartMax);
  m.Add("scaleXEndMin", &S::scaleXEndMin);
  m.Add("scaleXEndMax", &S::scaleXEndMax);
  m.Add("scaleXEase", &S::scaleXEase);
  m.Add("scaleYStartMin", &S::scaleYStartMin);
  m.Add("scaleYStartMax", &S::scaleYStartMax);
  m.Add("scaleYEndMin", &S::scaleYEndMin);
  m.Add("scaleYEndMax", &S::scaleYEndMax);
  m.Add("scaleYEase", &S::scaleYEase);
  m.Add("scaleStartMin", &S::scaleStartMin);
  m.Add("scaleStartMax", &S::scaleStartMax);
  m.Add("scaleEndMin", &S::scaleEndMin);
  m.Add("scaleEndMax", &S::scaleEndMax);
  m.Add("scaleEase", &S::scaleEase);
  m.Add("childs", &S::childs);
  m.Add("spawn", &S::spawn);
}

template <>
void Describe(Members<Params>& m) {
  m.Add("radius", &Params::radius);
  m.Add("radial", &Params::radial);
  m.Add("angle", &Params::angle);
  m.Add("uniform", &Params::uniform);
  m.Add("width", &Params::width);
  m.Add("height", &Params::height);
}

template <>
void Describe(Members<Core>& m) {
  m.Add("type", &Core::type);
  m.Add("params", &Core::params);
}

template <class T>
void DescribeBaseEffect(Members<T>& m) {
  m.Add("id", &BaseEffect::id);
  m.Add("name", &BaseEffect::name);
  m.Add("type", &BaseEffect::type);
  m.Add("containerId", &BaseEffect::containerId);
}

template <>
void Describe(Members<Emitter>& m) {
  DescribeBaseEffect(m);
  m.Add("core", &Emitter::core);
  m.Add("spawnFrequencyMin", &Emitter::spawnFrequencyMin);
  m.Add("spawnFrequencyMax", &Emitter::spawnFrequencyMax);
  m.Add("maxParticles", &Emitter::maxParticles);
  m.Add("spawnCountMin", &Emitter::spawnCountMin);
  m.Add("spawnCountMax", &Emitter::spawnCountMax);
  m.Add("duration", &Emitter::duration);
  m.Add("infinite", &Emitter::infinite);
  m.Add("useGravity", &Emitter::useGravity);
  m.Add("gravity", &Emitter::gravity);
  m.Add("useFloor", &Emitter::useFloor);
  m.Add("floorY", &Emitter::floorY);
  m.Add("rotation", &Emitter::rotation);
  m.Add("autoRotation", &Emitter::autoRotation);
  m.Add("particleSettings", &Emitter::particleSettings);
  m.Add("childs", &Emitter::childs);
}

template <>
void Describe(Members<EffectSettings>& m) {
  using E = EffectSettings;
  m.Add("componentId", &E::componentId);
  m.Add("componentType", &E::componentType);
  m.Add("delay", &E::delay);
  m.Add("componentParams", &E::componentParams);
  m.Add("scaleMin", &E::scaleMin);
  m.Add("scaleMax", &E::scaleMax);
  m.Add("alphaMin", &E::alphaMin);
  m.Add("alphaMax", &E::alphaMax);
  m.Add("rotationMin", &E::rotationMin);
  m.Add("rotationMax", &E::rotationMax);
  m.Add("blendMode", &E::blendMode);
  m.Add("tint", &E::tint);
  m.Add("duration", &E::duration);
  m.Add("containerId", &E::containerId);
  m.Add("triggerValue", &E::triggerValue);
}

template <>
void Describe(Members<Sequence>& m) {
  DescribeBaseEffect(m);
  m.Add("delay", &Sequence::delay);
  m.Add("scaleMin", &Sequence::scaleMin);
  m.Add("scaleMax", &Sequence::scaleMax);
  m.Add("effects", &Sequence::effects);
}

template <>
void Describe(Members<BundleData>& m) {
  m.Add("name", &BundleData::name);
  m.Add("spritesheetFilter", &BundleData::spritesheetFilter);
  m.Add("maxParticles", &BundleData::maxParticles);
  m.Add("useBlendModes", &BundleData::useBlendModes);
  m.Add("emitters", &BundleData::emitters);
  m.Add("sequences", &BundleData::sequences);
}

// ---------------------------------------------------------------------------------------------
// The atlas document.

template <>
void Describe(Members<Pos>& m) {
  m.Add("x", &Pos::x);
  m.Add("y", &Pos::y);
}

template <>
void Describe(Members<Size>& m) {
  m.Add("w", &Size::w);
  m.Add("h", &Size::h);
}

template <>
void Describe(Members<PosSize>& m) {
  m.Add("x", &PosSize::x);
  m.Add("y", &PosSize::y);
  m.Add("w", &PosSize::w);
  m.Add("h", &PosSize::h);
}

template <>
void Describe(Members<Frame>& m) {
  m.Add("frame", &Frame::frame);
  m.Add("rotated", &Frame::rotated);
  m.Add("trimmed", &Frame::trimmed);
  m.Add("spriteSourceSize", &Frame::spriteSourceSize);
  m.Add("sourceSize", &Frame::sourceSize);
  m.Add("pivot", &Frame::pivot);
}

template <>
void Describe(Members<Meta>& m) {
  m.Add("image", &Meta::image);
  m.Add("size", &Meta::size);
  m.Add("format", &Meta::format);
  m.Add("version", &Meta::version);
  m.Add("scale", &Meta::scale);
}

template <>
void Describe(Members<AtlasData>& m) {
  m.Add("frames", &AtlasData::frames);
  m.Add("meta", &AtlasData::meta);
}

// ---------------------------------------------------------------------------------------------
// Entry points.

// The deepest nesting of arrays and objects, brackets inside strings not counted. Checked before
// parsing, in one pass (the parser's own callback for this is far slower on long arrays).
int NestingDepth(std::string_view text) {
  int depth = 0, deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

template <class T>
std::optional<T> ReadDocument(std::string_view text, const char* document, std::string* error) {
  auto fail = [&](std::string message) -> std::optional<T> {
    if (error) *error = std::move(message);
    return std::nullopt;
  };
  if (NestingDepth(text) > kMaxDepth) {
    return fail(std::string(document) + ": nested deeper than " + std::to_string(kMaxDepth) + " levels");
  }
  Json root;
  try {
    root = Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    return fail(std::string(document) + ": not valid JSON (" + e.what() + ")");
  }
  if (root.is_null()) return fail(std::string(document) + ": the document is empty");
  if (!root.is_object()) return fail(std::string(document) + ": the document is not an object");
  try {
    T out;
    Reader reader(document);
    ReadValue(root, out, reader);
    return out;
  } catch (const ReadFailure& f) {
    return fail(f.message);
  }
}

}  // namespace

std::optional<BundleData> ReadBundleData(std::string_view json, std::string* error) {
  return ReadDocument<BundleData>(json, "particle bundle", error);
}

std::optional<AtlasData> ReadAtlasData(std::string_view json, std::string* error) {
  return ReadDocument<AtlasData>(json, "particle atlas", error);
}

}  // namespace Corvanta::Player::Particles
