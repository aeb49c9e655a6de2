#pragma once
// The sprite atlas document: named rectangles of one atlas image. Plain records; absent keys
// leave zero, false or null (see ParticleJson.h).
#include <map>
#include <string>
#include <string_view>

#include "base/Nullable.h"

namespace Corvanta::Player::Particles {

struct Pos {
  float x = 0;
  float y = 0;
  bool operator==(const Pos&) const = default;
};

struct Size {
  float w = 0;
  float h = 0;
  bool operator==(const Size&) const = default;
};

struct PosSize {
  float x = 0;
  float y = 0;
  float w = 0;
  float h = 0;
  bool operator==(const PosSize&) const = default;
};

struct Frame {
  PosSize frame;             // rectangle in the atlas image, texels, origin top-left
  bool rotated = false;      // stored rotated in the atlas
  bool trimmed = false;      // unused
  PosSize spriteSourceSize;  // w and h are the drawn quad's size
  Size sourceSize;           // unused
  Pos pivot;                 // fractions of the size; (0.5, 0.5) is the centre
  bool operator==(const Frame&) const = default;
};

struct Meta {
  base::NullableString image;  // without "/", relative to the atlas document's folder
  Size size;                        // unused
  base::NullableString format;   // unused
  base::NullableString version;  // unused
  base::NullableString scale;    // unused
  bool operator==(const Meta&) const = default;
};

// Frame names in ordinal (UTF-16 code unit) order, so that animation frames play in the text
// order of their names: "mc_a_1", "mc_a_10", "mc_a_2".
struct OrdinalLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

struct AtlasData {
  std::map<std::string, Frame, OrdinalLess> frames;
  Meta meta;
  bool operator==(const AtlasData&) const = default;
};

}  // namespace Corvanta::Player::Particles
