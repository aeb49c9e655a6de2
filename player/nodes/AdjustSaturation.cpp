#include "player/nodes/AdjustSaturation.h"

namespace Corvanta::Player::Scene2DNodes {

platform::Color AdjustSaturation(const platform::Color& color, float saturation) {
  const float grey = 0.299f * color.r + 0.587f * color.g + 0.114f * color.b;
  const auto lerp = [saturation](float from, float to) { return from + (to - from) * saturation; };
  return {lerp(grey, color.r), lerp(grey, color.g), lerp(grey, color.b), lerp(1.0f, color.a)};
}

}  // namespace Corvanta::Player::Scene2DNodes
