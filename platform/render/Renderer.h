#pragma once
// Base of the components that draw every frame (sprite, mesh and text renderers). A renderer
// draws while it is enabled and its object is active in the hierarchy, for every camera whose
// culling mask has its object's render layer. Its world-space bounds (axis-aligned) are what
// cameras cull and sort by, and what scene nodes report as their bounds.
//
// Renderers that compare equal in queue and depth draw in the order they were created.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Bounds.h"

namespace platform {

namespace render_internal {
struct DrawItem;
}

class Renderer : public Component {
 public:
  ~Renderer() override;

  // World-space, axis-aligned bounds of what the renderer draws.
  virtual Bounds bounds() const = 0;

  // Internal: appends this renderer's draws (one per drawn submesh).
  virtual void CollectDraws(std::vector<render_internal::DrawItem>& out) const = 0;
  std::uint64_t creationOrder() const { return order_; }

 protected:
  Renderer();
  Renderer(const Renderer& o);
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::uint64_t order_;
};

}  // namespace platform
