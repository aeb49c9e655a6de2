#pragma once
// The shaders of the image nodes, as code: the sprite shader with its fourteen blend modes
// (chosen by keyword, composited by the material's blend factors) and saturation, the scrolling
// shader and the breathing shader. The formulas each mode reaches are in docs/rendering.md.
//
// Every one of them samples the main texture and tints it once: rgb by the material's colour
// ("_Color"), alpha by the vertex alpha (the renderer's colour) times the material's alpha.
#include <string_view>

namespace Corvanta::Player::Scene2DNodes {

inline constexpr std::string_view kSpriteShader = "Player/Sprite";
inline constexpr std::string_view kImageScrollShader = "Player/ImageScroll";
inline constexpr std::string_view kBreathShader = "Player/Breath";

// Registers the three shaders with the renderer's registry (again replaces them).
void RegisterImageShaders();

}  // namespace Corvanta::Player::Scene2DNodes
