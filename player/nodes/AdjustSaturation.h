#pragma once
// Saturation of a colour: the unclamped linear interpolation from its grey (0.299 r + 0.587 g
// + 0.114 b in all three channels, alpha 1) to the colour by `saturation`. 1 gives the colour,
// 0 its grey with alpha 1, values above 1 exaggerate.
#include "platform/render/Color.h"

namespace Corvanta::Player::Scene2DNodes {

platform::Color AdjustSaturation(const platform::Color& color, float saturation);

// The same move of r, g and b from their grey, in place; for shader texels, whose alpha stays.
inline void SaturateRgb(float& r, float& g, float& b, float saturation) {
  const float grey = 0.299f * r + 0.587f * g + 0.114f * b;
  r = grey + (r - grey) * saturation;
  g = grey + (g - grey) * saturation;
  b = grey + (b - grey) * saturation;
}

}  // namespace Corvanta::Player::Scene2DNodes
