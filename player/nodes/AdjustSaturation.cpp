#include "player/nodes/AdjustSaturation.h"

namespace Corvanta::Player::Scene2DNodes {

platform::Color AdjustSaturation(const platform::Color& color, float saturation) {
  float r = color.r, g = color.g, b = color.b;
  SaturateRgb(r, g, b, saturation);
  return {r, g, b, 1.0f + (color.a - 1.0f) * saturation};
}

}  // namespace Corvanta::Player::Scene2DNodes
