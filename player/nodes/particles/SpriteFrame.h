#pragma once
// One atlas frame as a particle draws it, worked out once from the atlas record: the quad's
// corners about its pivot, the matching atlas texel coordinates, half sizes with the pivot
// offset, and the frame rectangle. Nothing here depends on the particle's age.
#include <array>

#include "player/nodes/particles/AtlasData.h"
#include "player/nodes/particles/ParticleMath.h"

namespace Corvanta::Player::Particles {

struct SpriteFrame {
  // (-px, h - py), (w - px, h - py), (w - px, -py), (-px, -py).
  std::array<Vec2, 4> corners{};
  // Atlas texels of the corners, in the same order (turned for a frame stored rotated).
  std::array<Vec2, 4> uvs{};
  // (w / 2, h / 2, w / 2 - px, h / 2 - py).
  Vec4 sizeAndPivot;
  // (frame w, frame h, frame x, frame y) in atlas texels, origin at the image's top-left.
  Vec4 frameRect;
  bool rotated = false;

  // ax, ay are added to the frame's pivot (fractions of its size).
  static SpriteFrame FromAtlas(const Frame& frame, float ax, float ay);

  const std::array<Vec2, 4>& GetCorners() const { return corners; }
  const std::array<Vec2, 4>& GetUVs(float /*age*/) const { return uvs; }
  const Vec4& GetSizeAndPivot() const { return sizeAndPivot; }
  const Vec4& GetFrameRect(float /*age*/, bool& isRotated) const {
    isRotated = rotated;
    return frameRect;
  }
};

}  // namespace Corvanta::Player::Particles
