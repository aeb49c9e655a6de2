#pragma once
// A textured, tinted quad in a scene layer, composited with one of fourteen blend modes
// (ImageNode::Description), and the scrolling background built on it
// (ImageScrollNode::Description).
#include <cstdint>

#include "base/Nullable.h"
#include "base/TypeRegistry.h"
#include "player/model/NodeDescription.h"
#include "player/model/nodes/NodeTypeNames.h"

namespace Corvanta::Player::Scene2DNodes {

enum class BlendMode : std::int32_t {
  Normal = 0,
  Darken = 1,
  Multiply = 2,
  ColorBurn = 3,
  LinearBurn = 4,
  Lighten = 5,
  Screen = 6,
  ColorDodge = 7,
  LinearDodge = 8,
  Overlay = 9,
  SoftLight = 10,
  HardLight = 11,
  VividLight = 12,
  LinearLight = 13,
};

inline constexpr base::EnumEntry kBlendModeNames[] = {
    {"Normal", 0},    {"Darken", 1},      {"Multiply", 2}, {"ColorBurn", 3},  {"LinearBurn", 4},
    {"Lighten", 5},   {"Screen", 6},      {"ColorDodge", 7}, {"LinearDodge", 8}, {"Overlay", 9},
    {"SoftLight", 10}, {"HardLight", 11}, {"VividLight", 12}, {"LinearLight", 13}};
constexpr base::EnumTable DescribeEnum(BlendMode) { return {TypeNames::BlendMode, kBlendModeNames}; }

class ImageNodeDescription : public Scene2D::NodeDescription {
 public:
  // Asset path of the texture; empty or null draws a plain white texture.
  base::NullableString path;
  base::NullableString layer;
  // The quad's lower-left corner and size in scene units (0 gives an empty quad).
  float x = 0;
  float y = 0;
  float w = 0;
  float h = 0;
  BlendMode blendMode = BlendMode::Normal;
  float r = 1;
  float g = 1;
  float b = 1;
  float a = 1;

  static void Describe(base::TypeBuilder<ImageNodeDescription>& t) {
    t.Name(TypeNames::ImageNode).Base<Scene2D::NodeDescription>();
    t.Field("path", &ImageNodeDescription::path)
        .Field("layer", &ImageNodeDescription::layer)
        .Field("x", &ImageNodeDescription::x)
        .Field("y", &ImageNodeDescription::y)
        .Field("w", &ImageNodeDescription::w)
        .Field("h", &ImageNodeDescription::h)
        .Field("blendMode", &ImageNodeDescription::blendMode)
        .Field("r", &ImageNodeDescription::r)
        .Field("g", &ImageNodeDescription::g)
        .Field("b", &ImageNodeDescription::b)
        .Field("a", &ImageNodeDescription::a);
  }
};

class ImageScrollNodeDescription : public ImageNodeDescription {
 public:
  // Texture offset speed in offset units per second (the offset wraps at 1).
  float speedx = 0;
  float speedy = 0;
  // Perspective squeeze factors.
  float perspx = 0;
  float perspy = 0;
  // Texture tiling scale.
  float scalex = 1;
  float scaley = 1;

  static void Describe(base::TypeBuilder<ImageScrollNodeDescription>& t) {
    t.Name(TypeNames::ImageScrollNode).Base<ImageNodeDescription>();
    t.Field("speedx", &ImageScrollNodeDescription::speedx)
        .Field("speedy", &ImageScrollNodeDescription::speedy)
        .Field("perspx", &ImageScrollNodeDescription::perspx)
        .Field("perspy", &ImageScrollNodeDescription::perspy)
        .Field("scalex", &ImageScrollNodeDescription::scalex)
        .Field("scaley", &ImageScrollNodeDescription::scaley);
  }
};

}  // namespace Corvanta::Player::Scene2DNodes
