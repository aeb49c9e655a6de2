#pragma once
// Draws a mesh in its object's local space, submesh i with material i (submeshes without a
// material are not drawn). The mesh's own bounds, moved to world space, are the renderer's.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace platform {

class MeshRenderer final : public Cloneable<MeshRenderer, Renderer> {
 public:
  MeshRenderer() = default;

  const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }
  // The first material, or null.
  std::shared_ptr<Material> material() const { return materials_.empty() ? nullptr : materials_[0]; }
  // Makes `material` the only material.
  void SetMaterial(std::shared_ptr<Material> material);
  const std::vector<std::shared_ptr<Material>>& materials() const { return materials_; }
  void SetMaterials(std::vector<std::shared_ptr<Material>> materials) { materials_ = std::move(materials); }

  Bounds bounds() const override;
  void CollectDraws(std::vector<render_internal::DrawItem>& out) const override;

 private:
  std::shared_ptr<Mesh> mesh_;
  std::vector<std::shared_ptr<Material>> materials_;
};

}  // namespace platform
