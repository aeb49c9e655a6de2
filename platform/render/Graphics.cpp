/*
 * Queues immediate draws for the render pipeline, runs the host's presenter at each present step,
 * answers whether frames will be drawn, and copies or resamples pixels on the CPU. DrawMesh and
 * SetPresenter both install the present step, so it exists as soon as either is used. That step
 * runs the presenter first and empties the draw queue afterwards, so a presenter that renders
 * still finds the frame's draws. The host's three callbacks sit in function-local statics, which
 * stay empty until set and are emptied again by Reset.
 */
#include "platform/render/Graphics.h"

#include <algorithm>

#include "base/Log.h"
#include "platform/core/App.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Sampling.h"
#include "platform/render/internal/Pipeline.h"
#include "platform/render/internal/Rasterizer.h"
#include "platform/render/internal/SpanKernels.h"
#include "platform/render/internal/RenderLog.h"
#include "platform/render/internal/Sampler.h"
#include "platform/render/internal/Workers.h"

namespace platform {

namespace {

// Being a function-local static, the callback is constructed on first use, so static initializers
// elsewhere can already call the setter.
std::function<void()>& Presenter() {
  static std::function<void()> presenter;
  return presenter;
}

std::function<bool()>& FrameDrawnQuery() {
  static std::function<bool()> query;
  return query;
}

std::function<bool(double)>& FramesAheadQuery() {
  static std::function<bool(double)> query;
  return query;
}

// An exception from the presenter is logged and goes no further. Letting it through would skip the
// queue clearing below, and this frame's draws would show up again in the next one.
void Present() {
  if (const auto& p = Presenter()) {
    try {
      p();
    } catch (const std::exception& e) {
      base::LogError(std::string("Presenter failed: ") + e.what());
    } catch (...) {
      base::LogError("Presenter failed: unknown exception");
    }
  }
  // Runs even without a presenter; otherwise the queue would grow from frame to frame and keep its
  // meshes and materials alive.
  render_internal::Pipeline::Get().DropImmediateDraws();
}

}  // namespace

namespace render_internal {

// The flag is never cleared, not even by Reset, so App receives the step once per process.
void EnsurePresentStep() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  App::SetPresentStep(Present);
}

}  // namespace render_internal

// A missing mesh or a bad layer is rejected here with a log line, while a null material is queued
// as it is.
void Graphics::DrawMesh(std::shared_ptr<const Mesh> mesh, const Matrix4x4& matrix,
                        std::shared_ptr<const Material> material, int renderLayer,
                        const Camera* camera, int submesh, const MaterialPropertyBlock* block) {
  render_internal::EnsurePresentStep();
  if (!mesh) {
    render_internal::LogProblemOnce("Graphics::DrawMesh: no mesh; nothing drawn");
    return;
  }
  if (renderLayer < 0 || renderLayer > 31) {
    render_internal::LogProblemOnce("Graphics::DrawMesh: render layer " +
                                    std::to_string(renderLayer) + " is not 0..31; nothing drawn");
    return;
  }
  render_internal::ImmediateDraw d;
  d.mesh = std::move(mesh);
  d.material = std::move(material);
  d.matrix = matrix;
  d.layer = renderLayer;
  // Only the id is kept, so the queued draw holds no pointer to the camera; a default id stands
  // for every camera.
  d.camera = camera ? camera->id() : ObjectId{};
  d.submesh = submesh;
  render_internal::Pipeline::Get().Queue(std::move(d), block);
}

std::size_t Graphics::PendingDrawCount() { return render_internal::Pipeline::Get().pendingDraws(); }

void Graphics::SetPresenter(std::function<void()> presenter) {
  render_internal::EnsurePresentStep();
  Presenter() = std::move(presenter);
}

void Graphics::SetFrameDrawnQuery(std::function<bool()> query) { FrameDrawnQuery() = std::move(query); }

// With no query set the answer is true, so a host that never registers one gets all picture work
// done.
bool Graphics::FrameWillBeDrawn() {
  const auto& query = FrameDrawnQuery();
  return !query || query();
}

void Graphics::SetFramesAheadQuery(std::function<bool(double)> query) { FramesAheadQuery() = std::move(query); }

bool Graphics::AnyFrameDrawnWithin(double seconds) {
  const auto& query = FramesAheadQuery();
  return !query || query(seconds);
}

bool Graphics::ReadPixels(const Texture& source, int x, int y, int w, int h,
                          Texture& destination, int dx, int dy) {
  // Clip the block to the source, then to the destination.
  std::int64_t x0 = x, y0 = y, x1 = static_cast<std::int64_t>(x) + w, y1 = static_cast<std::int64_t>(y) + h;
  // ox and oy turn a source position into a destination position. The 64-bit type keeps x + w and
  // dx - x from overflowing int.
  std::int64_t ox = static_cast<std::int64_t>(dx) - x, oy = static_cast<std::int64_t>(dy) - y;
  x0 = std::max<std::int64_t>(x0, 0);
  y0 = std::max<std::int64_t>(y0, 0);
  x1 = std::min<std::int64_t>(x1, source.Width());
  y1 = std::min<std::int64_t>(y1, source.Height());
  // The destination's edges are moved into source coordinates, so one range serves both textures.
  // With x = -2, w = 5, dx = 0, a source 10 wide and a destination 4 wide, ox is 2 and the range
  // -2..3 shrinks to 0..2; source columns 0 and 1 land in columns 2 and 3.
  x0 = std::max<std::int64_t>(x0, -ox);
  y0 = std::max<std::int64_t>(y0, -oy);
  x1 = std::min<std::int64_t>(x1, destination.Width() - ox);
  y1 = std::min<std::int64_t>(y1, destination.Height() - oy);
  // A built-in destination is refused with the same message as an empty overlap.
  if (w <= 0 || h <= 0 || x0 >= x1 || y0 >= y1 || destination.IsBuiltIn()) {
    base::LogError("Graphics::ReadPixels: nothing to copy for " + std::to_string(w) + " x " +
                   std::to_string(h) + " at (" + std::to_string(x) + ", " + std::to_string(y) + ")");
    return false;
  }
  const std::uint8_t* src = source.Pixels().data();
  std::uint8_t* dst = destination.Pixels().data();
  const std::size_t rowBytes = static_cast<std::size_t>(x1 - x0) * 4;
  for (std::int64_t row = y0; row < y1; ++row) {
    const std::uint8_t* s = src + (static_cast<std::size_t>(row) * source.Width() + static_cast<std::size_t>(x0)) * 4;
    std::uint8_t* d = dst + (static_cast<std::size_t>(row + oy) * destination.Width() +
                             static_cast<std::size_t>(x0 + ox)) * 4;
    std::copy(s, s + rowBytes, d);
  }
  return true;
}

void Graphics::Blit(const Texture& source, RenderTexture& destination, Vector2 scale,
                    Vector2 offset) {
  // Leaves before the divisions by width and height below.
  if (destination.Width() <= 0 || destination.Height() <= 0) return;
  const RenderTextureFormat format = destination.format();
  const int w = destination.Width(), h = destination.Height();
  std::vector<Color> row(static_cast<std::size_t>(w));
  // The step has no v part, so a whole row is sampled in one call. At w = 4 and scale 1 the
  // samples fall at u = 0.125, 0.375, 0.625 and 0.875.
  const Vector2 step{scale.x / static_cast<float>(w), 0};
  std::uint8_t* dst = destination.Pixels().data();
  for (int y = 0; y < h; ++y) {
    const Vector2 uv{(0.5f / static_cast<float>(w)) * scale.x + offset.x,
                     ((static_cast<float>(y) + 0.5f) / static_cast<float>(h)) * scale.y + offset.y};
    SampleTextureSpan(source, uv, step, w, row.data());
    std::uint8_t* d = dst + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4;
    // Samples stay floating point until here, where each is packed into four bytes as the
    // destination's format asks.
    for (int x = 0; x < w; ++x) render_internal::StoreColor(d + x * 4, row[static_cast<std::size_t>(x)], format);
  }
}

void Graphics::SetRenderThreads(int count) { render_internal::Workers::Get().SetCount(count); }
int Graphics::renderThreads() { return render_internal::Workers::Get().count(); }

// The installed present step and the render thread count are left as they are.
void Graphics::Reset() {
  render_internal::Pipeline::Get().DropImmediateDraws();
  Presenter() = nullptr;
  FrameDrawnQuery() = nullptr;
  FramesAheadQuery() = nullptr;
  render_internal::ForgetLoggedProblems();
}

}  // namespace platform
