#pragma once
// Triangle and point rasterisation into an RGBA8 target.
//
// Vertices arrive in clip space and are mapped to pixels (x right, y up, pixel (0, 0) at the
// bottom-left). Triangles are snapped to 1/256 pixel and covered with integer edge functions
// and the top-left rule (in this y-up frame: an edge going down is a left edge, a horizontal
// edge going left is a top edge), so two triangles sharing an edge cover each pixel centre on
// it exactly once. Both windings are drawn. Triangles reaching far outside the target are
// clipped to a guard band first; a triangle with a vertex that is not finite is skipped.
// Each covered run of a row goes to the fragment function, then to the blend and the store.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/render/Blend.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTextureFormat.h"
#include "platform/render/Shader.h"
#include "platform/render/internal/Sampler.h"

namespace platform::render_internal {

struct Target {
  std::uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  RenderTextureFormat format = RenderTextureFormat::Default;
};

// The built-in unlit shader's inputs, for the fused span kernel.
struct FusedUnlit {
  const TextureView* texture = nullptr;
  Color materialColor;
};

class Rasterizer {
 public:
  // Draws `count` indices from `indices` over the clip-space `vertices`; indices past the
  // vertices are skipped. With `discards`, fragments the shader discarded are not blended.
  // With `fused`, spans the fused unlit kernel takes skip the fragment function (same values).
  // Only rows rowBegin <= y < rowEnd are touched (a band of the target).
  void Draw(const Target& target, int rowBegin, int rowEnd, const DrawContext& ctx,
            const Shader::FragmentFunction& fragment, BlendState blend,
            std::span<const Varyings> vertices, std::span<const std::uint16_t> indices,
            MeshTopology topology, bool discards = false, const FusedUnlit* fused = nullptr);
  // Grows the buffers for targets `width` pixels wide and draws of `vertices` vertices, so
  // that Draw does not allocate for them.
  void Reserve(int width, std::size_t vertices);

  static constexpr int kAttributes = 14;  // uv (2), colour (4), extra0 (4), extra1 (4)
  struct ScreenVertex {
    double x = 0;
    double y = 0;
    float a[kAttributes] = {};
    bool valid = false;
  };

 private:
  void Triangle(const ScreenVertex& v0, const ScreenVertex& v1, const ScreenVertex& v2);
  void ClippedTriangle(const ScreenVertex& v0, const ScreenVertex& v1, const ScreenVertex& v2);
  void Point(const ScreenVertex& v);
  void Emit(int x, int y, int count, const float* at, const float* step);

  Target target_;
  int rowBegin_ = 0;
  int rowEnd_ = 0;
  const DrawContext* ctx_ = nullptr;
  const Shader::FragmentFunction* fragment_ = nullptr;
  const FusedUnlit* fused_ = nullptr;
  BlendState blend_;
  bool discards_ = false;
  std::vector<ScreenVertex> screen_;
  std::vector<Color> colors_;
};

}  // namespace platform::render_internal
