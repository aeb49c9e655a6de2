#pragma once
// C++ ports of three public transition shaders, as fragment functions over a span: each gives
// the colours of `count` pixels, pixel i at uv + i × step (0..1, as FragmentSpan::UV), of the
// picture going from `from` to `to` at `progress` (0..1). Sampling is bilinear and clamps to
// the edges, as the originals' textures do. The originals' notices are in
// LibraryTransitions.cpp.
#include "platform/core/Math3D.h"
#include "platform/media/Texture.h"
#include "platform/render/Color.h"

namespace Corvanta::Player::Scene2D::LibraryTransitions {

// "InvertedPageCurl": the old picture rolls up along a cylinder from the bottom-right corner.
void InvertedPageCurl(const platform::Texture& from, const platform::Texture& to, float progress, platform::Vector2 uv,
                      platform::Vector2 step, int count, platform::Color* out);
// "WaterDrop": ripples spread from the centre while the pictures cross-fade.
void WaterDrop(const platform::Texture& from, const platform::Texture& to, float progress, platform::Vector2 uv,
               platform::Vector2 step, int count, platform::Color* out, float amplitude = 30, float speed = 30);
// "SimpleZoom": the old picture zooms in, then cross-fades into the new one.
void SimpleZoom(const platform::Texture& from, const platform::Texture& to, float progress, platform::Vector2 uv,
                platform::Vector2 step, int count, platform::Color* out, float zoomQuickness = 0.8f);

}  // namespace Corvanta::Player::Scene2D::LibraryTransitions
