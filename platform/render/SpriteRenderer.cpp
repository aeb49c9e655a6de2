/*
 * Turns the sprite into a four-vertex quad and hands it over as one draw item. Local bounds give
 * the corners, the sprite's rectangle gives the texture coordinates, and the transform gives the
 * world bounds used for culling and sorting.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/render/internal/DrawItem.h"

namespace platform {

Bounds SpriteRenderer::localBounds() const {
  const Vector2 s = size();
  // The pivot lands on the local origin: size (2, 1) with pivot (0.5, 0.5) spans -1 to 1 in x and
  // -0.5 to 0.5 in y.
  const Vector3 mn{-sprite_.pivot.x * s.x, -sprite_.pivot.y * s.y, 0};
  const Vector3 mx{(1 - sprite_.pivot.x) * s.x, (1 - sprite_.pivot.y) * s.y, 0};
  return Bounds::FromMinMax(mn, mx);
}

Bounds SpriteRenderer::bounds() const {
  return localBounds().Transformed(transform().LocalToWorldMatrix());
}

void SpriteRenderer::CollectDraws(std::vector<render_internal::DrawItem>& out) const {
  const Bounds local = localBounds();
  const Vector3 mn = local.min(), mx = local.max();
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  if (const Texture* t = sprite_.texture.get(); t && t->Width() > 0 && t->Height() > 0) {
    const float w = static_cast<float>(t->Width()), h = static_cast<float>(t->Height());
    // Texels become fractions of the texture: x = 64 and width 32 in a texture 128 wide give u
    // from 0.5 to 0.75.
    u0 = sprite_.rect.x / w;
    v0 = sprite_.rect.y / h;
    u1 = (sprite_.rect.x + sprite_.rect.width) / w;
    v1 = (sprite_.rect.y + sprite_.rect.height) / h;
  }
  // Topology is built once; later calls only rewrite positions, coordinates and bounds. Vertices
  // run bottom-left, bottom-right, top-left, top-right, and both triangles wind the same way.
  if (quad_.vertices.size() != 4) {
    static const std::uint16_t kQuad[6] = {0, 2, 1, 2, 3, 1};
    quad_.Clear();
    quad_.vertices.resize(4);
    quad_.uv.resize(4);
    quad_.SetIndices(kQuad, MeshTopology::Triangles);
  }
  quad_.vertices[0] = {mn.x, mn.y, 0};
  quad_.vertices[1] = {mx.x, mn.y, 0};
  quad_.vertices[2] = {mn.x, mx.y, 0};
  quad_.vertices[3] = {mx.x, mx.y, 0};
  quad_.uv[0] = {u0, v0};
  quad_.uv[1] = {u1, v0};
  quad_.uv[2] = {u0, v1};
  quad_.uv[3] = {u1, v1};
  quad_.bounds = local;

  render_internal::DrawItem item;
  // The item borrows the quad, material, texture and name, so it must be used while this renderer
  // lives and before its next CollectDraws.
  item.mesh = &quad_;
  item.material = material_.get();
  item.mainTexture = sprite_.texture.get();
  item.hasMainTextureOverride = true;
  item.tint = color;
  item.objectToWorld = transform().LocalToWorldMatrix();
  item.worldBounds = local.Transformed(item.objectToWorld);
  item.what = "SpriteRenderer";
  item.objectName = &gameObject().name();
  out.push_back(item);
}

}  // namespace platform
