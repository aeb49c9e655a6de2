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
#include "platform/render/internal/Sampler.h"
#include "platform/render/internal/Workers.h"
#include "platform/render/internal/SpanKernels.h"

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
  // A draw ready to rasterise: its context, its vertices (a range of varyings_) and indices.
  struct PreparedDraw {
    DrawContext ctx;
    const Shader::FragmentFunction* fragment = nullptr;
    BlendState blend;
    std::size_t firstVertex = 0;
    std::size_t vertexCount = 0;
    const std::uint16_t* indices = nullptr;
    std::size_t indexCount = 0;
    MeshTopology topology = MeshTopology::Triangles;
    bool discards = false;
    bool fused = false;
    TextureView fusedTexture{*Texture::White(), FilterMode::Point, TextureWrapMode::Clamp};
    Color fusedColor;
  };
  struct Band;
  void Prepare(const DrawItem& item, int width, int height, bool targetIsRenderTexture,
               const Matrix4x4& worldToClip);
  void DrawBand(int worker, int rowBegin, int rowEnd);
  void Execute();
  static void BandJob(void* context, int worker, int band);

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
  std::vector<PreparedDraw> prepared_;
  std::size_t preparedCount_ = 0;
  Rasterizer rasterizers_[Workers::kMaxThreads];
  // The render in progress, read by the band jobs.
  Target target_;
  bool clear_ = false;
  std::uint8_t clearPixel_[4] = {};
  bool rendering_ = false;
};

// Installs the present step in App once.
void EnsurePresentStep();

// The built-in "Unlit/Texture" shader object (the fused span kernel stands in for it).
const Shader*& BuiltInUnlitShader();

}  // namespace platform::render_internal
