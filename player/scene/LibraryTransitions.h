#pragma once
// C++ ports of three public transition shaders, as fragment functions: each gives the colour at
// uv p (0..1) of the picture going from `from` to `to` at `progress` (0..1). Sampling clamps to
// the edges, as the originals' textures do. The originals' notices are in
// LibraryTransitions.cpp.
#include "platform/core/Math3D.h"
#include "platform/media/Texture.h"
#include "platform/render/Color.h"

namespace Corvanta::Player::Scene2D::LibraryTransitions {

// "InvertedPageCurl": the old picture rolls up along a cylinder from the bottom-right corner.
platform::Color InvertedPageCurl(const platform::Texture& from, const platform::Texture& to, float progress,
                                 platform::Vector2 p);
// "WaterDrop": ripples spread from the centre while the pictures cross-fade.
platform::Color WaterDrop(const platform::Texture& from, const platform::Texture& to, float progress,
                          platform::Vector2 p, float amplitude = 30, float speed = 30);
// "SimpleZoom": the old picture zooms in, then cross-fades into the new one.
platform::Color SimpleZoom(const platform::Texture& from, const platform::Texture& to, float progress,
                           platform::Vector2 uv, float zoomQuickness = 0.8f);

}  // namespace Corvanta::Player::Scene2D::LibraryTransitions
