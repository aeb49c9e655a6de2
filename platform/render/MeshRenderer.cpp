/*
 * Turns a mesh and its materials into draw items, one per submesh that has a material slot, all
 * with the same matrix and world bounds.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/render/internal/DrawItem.h"

namespace platform {

void MeshRenderer::SetMaterial(std::shared_ptr<Material> material) {
  materials_.clear();
  materials_.push_back(std::move(material));
}

Bounds MeshRenderer::bounds() const {
  const Matrix4x4 m = transform().LocalToWorldMatrix();
  // Without a mesh the bounds are a zero-size box at the object's position.
  return mesh_ ? mesh_->bounds.Transformed(m) : Bounds{m.MultiplyPoint({}), {}};
}

void MeshRenderer::CollectDraws(std::vector<render_internal::DrawItem>& out) const {
  if (!mesh_) return;
  const Matrix4x4 m = transform().LocalToWorldMatrix();
  const Bounds world = mesh_->bounds.Transformed(m);
  // Three submeshes with two materials give two items; a null material still gives one.
  const int n = std::min(mesh_->subMeshCount(), static_cast<int>(materials_.size()));
  for (int i = 0; i < n; ++i) {
    render_internal::DrawItem item;
    // Items borrow the mesh, material and name by raw pointer, so they must be used before the
    // renderer changes or goes away.
    item.mesh = mesh_.get();
    item.submesh = i;
    item.material = materials_[static_cast<std::size_t>(i)].get();
    item.objectToWorld = m;
    item.worldBounds = world;
    item.what = "MeshRenderer";
    item.objectName = &gameObject().name();
    out.push_back(item);
  }
}

}  // namespace platform
