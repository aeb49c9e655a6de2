#pragma once
// A video file shown as a tinted quad in a scene layer, optionally with its alpha taken from a
// matte picture beside or below the colour picture (VideoNode::Description).
#include <cstdint>

#include "base/Nullable.h"
#include "base/TypeRegistry.h"
#include "player/model/NodeDescription.h"
#include "player/model/nodes/NodeTypeNames.h"

namespace Corvanta::Player::Scene2DNodes {

// Where the alpha picture of a frame is; Interleaved means the frame has none.
enum class SeparateAlpha : std::int32_t { Interleaved = 0, AlphaOnRight = 1, AlphaOnBottom = 2 };

inline constexpr base::EnumEntry kSeparateAlphaNames[] = {
    {"Interleaved", 0}, {"AlphaOnRight", 1}, {"AlphaOnBottom", 2}};
constexpr base::EnumTable DescribeEnum(SeparateAlpha) { return {TypeNames::SeparateAlpha, kSeparateAlphaNames}; }

class VideoNodeDescription : public Scene2D::NodeDescription {
 public:
  base::NullableString path;
  base::NullableString layer;
  // Plays in a loop; a looping video is also held in memory, a single run plays from a file.
  bool loop = false;
  // A size of magnitude below 0.01 is derived from the other one and the video's aspect ratio,
  // and the position is then the quad's centre on that axis (else its lower-left corner).
  float x = 0;
  float y = 0;
  float w = 0;
  float h = 0;
  float r = 1;
  float g = 1;
  float b = 1;
  float a = 1;
  SeparateAlpha separateAlpha = SeparateAlpha::Interleaved;

  static void Describe(base::TypeBuilder<VideoNodeDescription>& t) {
    t.Name(TypeNames::VideoNode).Base<Scene2D::NodeDescription>();
    t.Field("path", &VideoNodeDescription::path)
        .Field("layer", &VideoNodeDescription::layer)
        .Field("loop", &VideoNodeDescription::loop)
        .Field("x", &VideoNodeDescription::x)
        .Field("y", &VideoNodeDescription::y)
        .Field("w", &VideoNodeDescription::w)
        .Field("h", &VideoNodeDescription::h)
        .Field("r", &VideoNodeDescription::r)
        .Field("g", &VideoNodeDescription::g)
        .Field("b", &VideoNodeDescription::b)
        .Field("a", &VideoNodeDescription::a)
        .Field("separateAlpha", &VideoNodeDescription::separateAlpha);
  }
};

}  // namespace Corvanta::Player::Scene2DNodes
