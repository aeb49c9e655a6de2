#pragma once
// Draws a sprite as a quad in its object's local space: from −pivot × size to
// (1 − pivot) × size, size being the sprite's size in units, textured with the sprite's
// rectangle (its texture stands in for the material's "_MainTex") and tinted by `color` through
// the vertex colours. No sprite texture, no material or no shader: nothing drawn (a log line).
#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Color.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

namespace platform {

class SpriteRenderer final : public Cloneable<SpriteRenderer, Renderer> {
 public:
  SpriteRenderer() = default;
  SpriteRenderer(const SpriteRenderer&) = default;

  const Sprite& sprite() const { return sprite_; }
  void SetSprite(Sprite sprite) { sprite_ = std::move(sprite); }
  Color color = Color::White();
  const std::shared_ptr<Material>& material() const { return material_; }
  void SetMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }
  // The sprite's size in local units.
  Vector2 size() const { return sprite_.size(); }
  // The quad in local space.
  Bounds localBounds() const;

  Bounds bounds() const override;
  void CollectDraws(std::vector<render_internal::DrawItem>& out) const override;

 private:
  Sprite sprite_;
  std::shared_ptr<Material> material_;
  mutable Mesh quad_;
};

}  // namespace platform
