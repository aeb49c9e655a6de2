#pragma once
// A rectangle of a texture with a pivot and a pixel density: what a sprite renderer draws.
// The rectangle is in texels from the texture's bottom-left corner; the pivot is normalised
// within the rectangle ((0, 0) bottom-left, (0.5, 0.5) centre); `pixelsPerUnit` texels make one
// local unit.
#include <memory>

#include "platform/core/Math3D.h"
#include "platform/media/Texture.h"

namespace platform {

struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  bool operator==(const Rect&) const = default;
};

struct Sprite {
  std::shared_ptr<Texture> texture;
  Rect rect;
  Vector2 pivot;
  float pixelsPerUnit = 100;

  // The whole texture (null texture: an empty rectangle).
  static Sprite Whole(std::shared_ptr<Texture> texture, Vector2 pivot = {},
                      float pixelsPerUnit = 100);
  // Size in local units.
  Vector2 size() const;
};

}  // namespace platform
