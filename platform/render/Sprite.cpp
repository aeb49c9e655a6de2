/*
 * Builds sprites that cover a whole texture and converts their texel size to local units.
 */
#include "platform/render/Sprite.h"

namespace platform {

Sprite Sprite::Whole(std::shared_ptr<Texture> texture, Vector2 pivot, float pixelsPerUnit) {
  Sprite s;
  // Read before the texture pointer is moved into the sprite.
  if (texture) s.rect = {0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
  s.texture = std::move(texture);
  s.pivot = pivot;
  s.pixelsPerUnit = pixelsPerUnit;
  return s;
}

Vector2 Sprite::size() const {
  // The negated test also catches NaN, so the division never sees an unusable density.
  if (!(pixelsPerUnit > 0)) return {};
  return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit};
}

}  // namespace platform
