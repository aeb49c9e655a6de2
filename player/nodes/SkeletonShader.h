#pragma once
// The shader of skeleton atlas materials (Spine and DragonBones): the texel, moved towards its
// grey by "_Saturation" while the "SATURATION" keyword is on, times the vertex colour (the slot
// colours) times "_Color" (the layer tint, which already carries the layer's saturation),
// blended by "_SrcBlend", "_DstBlend", "_BlendOp" (source alpha over, by default).
#include <string_view>

namespace Corvanta::Player::Scene2DNodes {

inline constexpr std::string_view kSkeletonShader = "Player/Skeleton";

// Registers "Player/Skeleton" with the platform's shader registry (again after a registry reset).
void RegisterSkeletonShader();

}  // namespace Corvanta::Player::Scene2DNodes
