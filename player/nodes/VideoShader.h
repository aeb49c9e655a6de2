#pragma once
// The shader of video quads, as code: the frame texture ("_MainTex") tinted by "_Color" (rgb
// by its rgb; alpha by its alpha times the vertex alpha), composited by the material's blend
// factors ("_SrcBlend", "_DstBlend", "_BlendOp").
//
// With the keyword "SEPARATE_ALPHA" a frame holds two pictures of the same size: the colour
// picture and, beside or below it, its matte, whose red channel is the alpha. "_AlphaOffset"
// places them, measured on the frame as it is shown (from its top-left corner, y down, in
// fractions of the frame): xy the size of one picture, zw where the matte starts; the colour
// picture starts at the top-left corner. (0.5, 1, 0.5, 0) is a matte on the right half,
// (1, 0.5, 0, 0.5) a matte on the lower half.
#include <string_view>

namespace Corvanta::Player::Scene2DNodes {

inline constexpr std::string_view kVideoShader = "Player/Video";

// Registers the shader with the renderer's registry (again replaces it).
void RegisterVideoShader();

}  // namespace Corvanta::Player::Scene2DNodes
