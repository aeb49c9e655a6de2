#pragma once
// The renderer's process-wide state: the live renderers and cameras (in creation order), the
// frame's immediate draws, and the scratch that a camera's render reuses from frame to frame so
// that a warm frame allocates nothing.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/Mesh.h"
#include "platform/render/internal/DrawItem.h"
#include "platform/render/internal/Rasterizer.h"

namespace platform {
class Camera;
class Renderer;
}  // namespace platform

namespace platform::render_internal {

struct ImmediateDraw {
  std::shared_ptr<const Mesh> mesh;
  std::shared_ptr<const Material> material;
  Matrix4x4 matrix;
  int layer = 0;
  ObjectId camera;  // none: every camera
  int submesh = 0;
  int blockIndex = -1;  // copy in Pipeline::blocks
};

class Pipeline {
 public:
  static Pipeline& Get();
  static std::uint64_t NextCreationOrder();

  void AddRenderer(Renderer* r);
  void RemoveRenderer(Renderer* r);
  void AddCamera(Camera* c);
  void RemoveCamera(Camera* c);
  const std::vector<Camera*>& cameras() const { return cameras_; }

  void Queue(ImmediateDraw draw, const MaterialPropertyBlock* block);
  std::size_t pendingDraws() const { return immediateCount_; }
  void DropImmediateDraws();

  void RenderCamera(const Camera& camera);
  // Every enabled camera on an active object, by depth then creation order.
  void RenderAllCameras();

 private:
  void DrawOne(const DrawItem& item, const Target& target, const Matrix4x4& worldToClip,
               bool targetIsRenderTexture);

  std::vector<Renderer*> renderers_;
  std::vector<Camera*> cameras_;
  std::vector<Camera*> frameCameras_;
  std::vector<ImmediateDraw> immediate_;
  std::size_t immediateCount_ = 0;
  std::vector<std::unique_ptr<MaterialPropertyBlock>> blocks_;
  std::size_t blockCount_ = 0;

  std::vector<DrawItem> items_;
  std::vector<std::uint32_t> sorted_;
  std::vector<Varyings> varyings_;
  Rasterizer raster_;
  bool rendering_ = false;
};

// Installs the present step in App once.
void EnsurePresentStep();

}  // namespace platform::render_internal
