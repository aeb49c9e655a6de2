#pragma once
// The shaders of object transitions. Each samples the imposter's capture (premultiplied colour,
// composited with One, OneMinusSrcAlpha) and reveals it as "_k" goes from 0 to 1:
//   fade  the capture times k;
//   blur  a box blur whose radius shrinks from 8 texels to none as k grows, times k;
//   wipe  the capture where the position along "_direction" (x, y) is behind the moving front
//         at k, with a soft edge of 0.05; direction (1, 0) starts at the left edge, (-1, 0) at
//         the right, (0, 1) at the bottom.
#include <string_view>

namespace Corvanta::Player::Scene2D {

inline constexpr std::string_view kObjectFadeShader = "ObjectTransition/Fade";
inline constexpr std::string_view kObjectBlurShader = "ObjectTransition/Blur";
inline constexpr std::string_view kObjectWipeShader = "ObjectTransition/Wipe";

void RegisterTransitionShaders();

}  // namespace Corvanta::Player::Scene2D
