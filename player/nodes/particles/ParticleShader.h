#pragma once
// The shader of the uniform-array particle renderer. Each quad of its meshes is the corner
// (±1, ±1) with the quad's index in z and texture coordinates 0 or 1; the index picks the
// particle's three vectors from the draw's property block:
//
//   "_BufferA": half width, half height, centre x, centre y
//   "_BufferB": atlas frame width, height, x, y (texels, origin at the image's top-left)
//   "_BufferC": angle, blend factor, packed colour (r + 256 g + 65536 b), alpha
//
// The corner is scaled by the half sizes, turned by the angle and moved to the centre; the
// texture coordinate spans the frame's rectangle of the main texture. The texel is tinted by
// the particle's colour and alpha and by the material's "_Color", moved towards its grey by
// "_Saturation" when the keyword "SATURATION" is on, and written premultiplied for the blend
// One, OneMinusSrcAlpha with its alpha times the blend factor: factor 1 blends as usual, factor
// 0 adds the particle's light to what lies behind it.
#include <string_view>

namespace Corvanta::Player::Particles {

inline constexpr std::string_view kParticleShader = "Player/Particles ShaderUniform";

// Registers the shader with the renderer's registry (again replaces it).
void RegisterParticleShader();

}  // namespace Corvanta::Player::Particles
