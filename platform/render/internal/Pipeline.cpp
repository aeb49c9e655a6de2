/*
 * Renders cameras on the CPU. RenderCamera gathers draw items from the registered renderers and
 * the queued immediate draws, drops those out of view and sorts the rest; Prepare then runs the
 * vertex stage into varyings_, and Execute fills the target in bands of rows, on several threads
 * if the target is large. All preparation ends before the bands start, so the workers only read
 * the shared state and write their own rows and rasterizer. Scratch slots are reused, so the
 * counters, not the vector sizes, tell how many immediate and prepared draws are live. Immediate
 * draws stay queued until DropImmediateDraws, so several cameras can draw them.
 */
#include "platform/render/internal/Pipeline.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/Log.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/internal/RenderLog.h"
#include "platform/render/internal/Sampler.h"
#include "platform/render/internal/SpanKernels.h"
#include "platform/render/internal/Workers.h"

namespace platform::render_internal {

// Sections: registries; immediate draws; a camera's render; one draw.

Pipeline& Pipeline::Get() {
  static Pipeline p;
  return p;
}

std::uint64_t Pipeline::NextCreationOrder() {
  // The first number handed out is 1.
  static std::uint64_t next = 0;
  return ++next;
}

// ---- registries ----

namespace {

// Keeps the list sorted even when an older object is added late: order 3 goes between 2 and 5. An
// item already listed is not added again. The drawing order of equal items rests on this.
template <class T>
void InsertByOrder(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) != list.end()) return;
  auto at = std::upper_bound(list.begin(), list.end(), item, [](const T* a, const T* b) {
    return a->creationOrder() < b->creationOrder();
  });
  list.insert(at, item);
}

}  // namespace

// The registries hold plain pointers, so an object must be removed before it is destroyed.
// Removing one that is not listed does nothing.
void Pipeline::AddRenderer(Renderer* r) { InsertByOrder(renderers_, r); }
void Pipeline::RemoveRenderer(Renderer* r) { std::erase(renderers_, r); }
void Pipeline::AddCamera(Camera* c) { InsertByOrder(cameras_, c); }
void Pipeline::RemoveCamera(Camera* c) { std::erase(cameras_, c); }

// ---- immediate draws ----

void Pipeline::Queue(ImmediateDraw draw, const MaterialPropertyBlock* block) {
  // The block is copied, so the caller may change or reuse its own right after the call. An empty
  // block counts as none, and the draw keeps the index it came with.
  if (block && !block->isEmpty()) {
    if (blockCount_ == blocks_.size()) blocks_.push_back(std::make_unique<MaterialPropertyBlock>());
    *blocks_[blockCount_] = *block;
    draw.blockIndex = static_cast<int>(blockCount_++);
  }
  // Slots past immediateCount_ are left over from earlier frames and are overwritten before the
  // vector grows.
  if (immediateCount_ == immediate_.size()) {
    immediate_.push_back(std::move(draw));
  } else {
    immediate_[immediateCount_] = std::move(draw);
  }
  ++immediateCount_;
}

// Lets go of the meshes and materials but keeps the slots. Without the resets, an unused slot
// would keep its mesh alive until some later draw overwrote it.
void Pipeline::DropImmediateDraws() {
  for (std::size_t i = 0; i < immediateCount_; ++i) {
    immediate_[i].mesh.reset();
    immediate_[i].material.reset();
  }
  immediateCount_ = 0;
  for (std::size_t i = 0; i < blockCount_; ++i) blocks_[i]->Clear();
  blockCount_ = 0;
}

// ---- a camera's render ----

namespace {

// Infinity minus infinity and NaN minus NaN are both NaN, which is not equal to 0. This fails
// under compiler options that assume finite maths.
bool Finite(float f) { return f - f == 0.0f; }

std::string Describe(const DrawItem& item) {
  std::string s = item.what;
  if (item.objectName) s += " '" + *item.objectName + "'";
  return s;
}

}  // namespace

void Pipeline::RenderCamera(const Camera& camera) {
  // A nested render would overwrite the items, vertices and target that the outer one is still
  // using.
  if (rendering_) {
    base::LogError("Camera::Render called while a camera is rendering; ignored");
    return;
  }
  const std::shared_ptr<RenderTexture>& targetTexture =
      camera.targetTexture() ? camera.targetTexture() : Screen::target();
  RenderTexture& rt = *targetTexture;
  if (rt.Width() <= 0 || rt.Height() <= 0 || rt.IsDestroyed()) {
    LogProblemOnce("Camera '" + camera.gameObject().name() + "': its target has no pixels");
    return;
  }
  rendering_ = true;
  // A renderer that throws while its draws are collected must not leave every later render refused.
  struct EndRendering {
    bool& flag;
    ~EndRendering() { flag = false; }
  } endRendering{rendering_};
  const bool isScreen = !camera.targetTexture();
  Target target{rt.Pixels().data(), rt.Width(), rt.Height(), rt.format()};

  target_ = target;
  // Nothing is cleared yet: DrawBand clears its own rows, using the pixel converted here once.
  clear_ = camera.clearFlags == CameraClearFlags::SolidColor;
  if (clear_) StoreColor(clearPixel_, camera.backgroundColor, rt.format());
  preparedCount_ = 0;

  const float size = camera.orthographicSize;
  // Written as !(size > 0) so that NaN is caught too. Execute still runs with no prepared draws,
  // so the target gets its background colour.
  if (!(size > 0) || !Finite(size)) {
    LogProblemOnce("Camera '" + camera.gameObject().name() + "': orthographic size " +
                   std::to_string(size) + " draws nothing");
    Execute();
    return;
  }
  const Matrix4x4 worldToView = camera.worldToCameraMatrix();
  const Matrix4x4 worldToClip = camera.projectionMatrix() * worldToView;
  // The view's half extents: size 5 with aspect 1.6 sees 8 units to each side and 5 up and down.
  const float halfH = size, halfW = size * camera.aspect();

  items_.clear();
  // CollectDraws must not add or remove renderers, since this loop is walking the registry.
  for (const Renderer* r : renderers_) {
    if (!r->isActiveAndEnabled()) continue;
    const int layer = r->gameObject().layer();
    // Layer 3 is drawn when the mask has bit 3 (value 8) set.
    if (!((camera.cullingMask >> layer) & 1u)) continue;
    r->CollectDraws(items_);
  }
  for (std::size_t i = 0; i < immediateCount_; ++i) {
    const ImmediateDraw& d = immediate_[i];
    if (d.camera && !(d.camera == camera.id())) continue;
    // The range test comes first because shifting a 32-bit mask by a negative count or by 32 or
    // more is undefined.
    if (d.layer < 0 || d.layer > 31 || !((camera.cullingMask >> d.layer) & 1u)) continue;
    if (!d.mesh) continue;
    DrawItem item;
    item.mesh = d.mesh.get();
    item.submesh = d.submesh;
    item.material = d.material.get();
    item.block = d.blockIndex >= 0 ? blocks_[static_cast<std::size_t>(d.blockIndex)].get() : nullptr;
    item.objectToWorld = d.matrix;
    item.worldBounds = d.mesh->bounds.Transformed(d.matrix);
    item.what = "DrawMesh";
    items_.push_back(item);
  }

  sorted_.clear();
  for (std::size_t i = 0; i < items_.size(); ++i) {
    DrawItem& item = items_[i];
    // The position in items_ breaks ties: renderers by creation order, then immediate draws in the
    // order they were queued.
    item.order = i;
    // An item without a material stays in the list so that Prepare can log it.
    item.queue = item.material ? item.material->renderQueue() : 0;
    // Bounds wholly outside the view are not drawn (bounds that are not finite are kept).
    const Bounds view = item.worldBounds.Transformed(worldToView);
    const Vector3 mn = view.min(), mx = view.max();
    // With halfW 8, bounds from 9 to 10 are dropped and bounds from 7 to 9 are kept. NaN makes
    // every comparison false, which is what keeps such bounds. Depth is not tested here.
    if (mx.x < -halfW || mn.x > halfW || mx.y < -halfH || mn.y > halfH) continue;
    const float depth = worldToView.MultiplyPoint(item.worldBounds.center).z;
    // A NaN depth would break the strict ordering that std::sort requires.
    item.depth = Finite(depth) ? depth : 0.0f;
    sorted_.push_back(static_cast<std::uint32_t>(i));
  }
  // Lower queues come first, and within a queue the larger view z: depth 9 is drawn before depth
  // 4. As no two items share an order, the result is fixed even though std::sort is not stable.
  std::sort(sorted_.begin(), sorted_.end(), [this](std::uint32_t a, std::uint32_t b) {
    const DrawItem& x = items_[a];
    const DrawItem& y = items_[b];
    if (x.queue != y.queue) return x.queue < y.queue;
    if (x.depth != y.depth) return x.depth > y.depth;
    return x.order < y.order;
  });
  std::size_t vertices = 0;
  for (std::uint32_t i : sorted_) {
    const Mesh* m = items_[i].mesh;
    vertices += m ? m->vertices.size() : 0;
  }
  // Sized for all the visible items at once, an upper limit because Prepare may refuse some.
  // Prepare writes into this buffer without growing it.
  if (varyings_.size() < vertices) varyings_.resize(vertices);
  for (std::uint32_t i : sorted_) Prepare(items_[i], target.width, target.height, !isScreen, worldToClip);
  Execute();
}

// ---- bands ----

namespace {
// Rows per band: small enough to share a frame between the threads, large enough that a band's
// per-draw set-up stays small beside its pixels.
constexpr int kBandRows = 16;
// Targets smaller than this are drawn by the calling thread alone.
constexpr std::int64_t kThreadedPixels = 256 * 256;
}  // namespace

// The last band may be short: at height 100, band 6 covers rows 96 to 99.
void Pipeline::BandJob(void* context, int worker, int band) {
  auto* self = static_cast<Pipeline*>(context);
  const int begin = band * kBandRows;
  self->DrawBand(worker, begin, std::min(begin + kBandRows, self->target_.height));
}

void Pipeline::Execute() {
  const std::int64_t pixels = static_cast<std::int64_t>(target_.width) * target_.height;
  Workers& workers = Workers::Get();
  // A target of exactly 256 x 256 already goes to the workers.
  if (workers.count() <= 1 || pixels < kThreadedPixels) {
    DrawBand(0, 0, target_.height);
    return;
  }
  // Any worker may take any band: each gets its buffers now, so that a warm frame allocates
  // nothing whichever worker draws what.
  std::size_t vertices = 0;
  // The largest single draw is enough, not the sum, because a rasterizer handles one draw at a
  // time.
  for (std::size_t i = 0; i < preparedCount_; ++i) vertices = std::max(vertices, prepared_[i].vertexCount);
  for (int w = 0; w < workers.count(); ++w) rasterizers_[w].Reserve(target_.width, vertices);
  // The band count is rounded up: height 100 gives (100 + 15) / 16 = 7 bands.
  workers.Run((target_.height + kBandRows - 1) / kBandRows, BandJob, this);
}

// Each band replays the prepared draws in sorted order within its own rows, so blending comes out
// as in one pass over the whole target. Bands share no rows and therefore need no locks.
void Pipeline::DrawBand(int worker, int rowBegin, int rowEnd) {
  if (clear_) {
    std::uint8_t* p = target_.pixels + static_cast<std::size_t>(rowBegin) * static_cast<std::size_t>(target_.width) * 4;
    const std::size_t n = static_cast<std::size_t>(rowEnd - rowBegin) * static_cast<std::size_t>(target_.width);
    for (std::size_t i = 0; i < n; ++i, p += 4) std::copy(clearPixel_, clearPixel_ + 4, p);
  }
  Rasterizer& raster = rasterizers_[worker];
  for (std::size_t i = 0; i < preparedCount_; ++i) {
    const PreparedDraw& d = prepared_[i];
    // Lives on this band's stack and points into the prepared draw; the rasterizer gets it only
    // for fused draws.
    FusedUnlit fused{&d.fusedTexture, d.fusedColor};
    raster.Draw(target_, rowBegin, rowEnd, d.ctx, *d.fragment, d.blend,
                std::span<const Varyings>(varyings_.data() + d.firstVertex, d.vertexCount),
                std::span<const std::uint16_t>(d.indices, d.indexCount), d.topology, d.discards,
                d.fused ? &fused : nullptr);
  }
}

void Pipeline::RenderAllCameras() {
  // Works on a copy because drawing a camera may change cameras_.
  frameCameras_.assign(cameras_.begin(), cameras_.end());
  // cameras_ is in creation order; an insertion sort (stable, allocation-free) keeps it among
  // equal depths.
  for (std::size_t i = 1; i < frameCameras_.size(); ++i) {
    Camera* c = frameCameras_[i];
    std::size_t j = i;
    // The strict comparison leaves equal depths alone: cameras A, B, C with depths 1, 0, 1 end up
    // as B, A, C.
    while (j > 0 && c->depth < frameCameras_[j - 1]->depth) {
      frameCameras_[j] = frameCameras_[j - 1];
      --j;
    }
    frameCameras_[j] = c;
  }
  for (std::size_t i = 0; i < frameCameras_.size(); ++i) {
    // The pointer may be stale by now, so it is only compared with the live list until it is found
    // there.
    Camera* c = frameCameras_[i];
    // A camera disabled by an earlier one's draw is no longer in the list.
    if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) continue;
    if (c->isActiveAndEnabled()) RenderCamera(*c);
  }
}

// ---- one draw ----

void Pipeline::Prepare(const DrawItem& item, int width, int height, bool targetIsRenderTexture,
                       const Matrix4x4& worldToClip) {
  // The checks below all come before a slot in prepared_ is taken, so a refused item leaves
  // nothing behind for Execute.
  static const int kMainTex = Shader::PropertyToID("_MainTex");
  const Material* material = item.material;
  if (!material) {
    LogProblemOnce(Describe(item) + " has no material; not drawn");
    return;
  }
  const Shader* shader = material->shader().get();
  if (!shader) {
    LogProblemOnce(Describe(item) + ": material '" + material->name + "' has no shader; not drawn");
    return;
  }
  const Mesh* mesh = item.mesh;
  if (!mesh || mesh->vertices.empty()) return;
  if (item.submesh < 0 || item.submesh >= mesh->subMeshCount()) {
    LogProblemOnce(Describe(item) + ": submesh " + std::to_string(item.submesh) +
                   " does not exist; not drawn");
    return;
  }
  const SubMesh& sub = mesh->subMeshes[static_cast<std::size_t>(item.submesh)];
  // Added in 64 bits so that a huge start and count cannot wrap round to a small sum and pass.
  if (static_cast<std::uint64_t>(sub.indexStart) + sub.indexCount > mesh->indices.size()) {
    LogProblemOnce(Describe(item) + ": submesh " + std::to_string(item.submesh) +
                   " reaches past the index buffer; not drawn");
    return;
  }
  if (sub.indexCount == 0) return;

  DrawContext ctx;
  ctx.material = material;
  ctx.block = item.block;
  ctx.objectToWorld = item.objectToWorld;
  ctx.objectToClip = worldToClip * item.objectToWorld;
  ctx.targetWidth = width;
  ctx.targetHeight = height;
  ctx.targetIsRenderTexture = targetIsRenderTexture;
  const Texture* main = nullptr;
  // The item's own texture wins, even when null, which the test below then reports. Next comes
  // _MainTex if the shader or the material knows it, and otherwise plain white.
  if (item.hasMainTextureOverride) {
    main = item.mainTexture;
  } else if (shader->FindProperty(kMainTex) || material->GetTexture(kMainTex)) {
    main = ctx.GetTexture(kMainTex);
  } else {
    main = Texture::White().get();
  }
  if (!main || main->Width() <= 0 || main->Height() <= 0) {
    LogProblemOnce(Describe(item) + ": material '" + material->name +
                   "' has no texture to draw (missing or destroyed); not drawn");
    return;
  }
  ctx.mainTexture = main;
  const Shader::Definition& def = shader->definition();
  // The shader's hook runs once per draw, after the main texture is set. It may fill in the
  // context, or return false to skip the draw without a log line.
  if (def.prepare && !def.prepare(ctx)) return;

  const std::size_t n = mesh->vertices.size();
  // Vertices are packed behind the previous accepted draw: after draws of 4 and 6 vertices, the
  // next starts at 10. Refused items leave no gap.
  const std::size_t first =
      preparedCount_ > 0 ? prepared_[preparedCount_ - 1].firstVertex + prepared_[preparedCount_ - 1].vertexCount : 0;
  // An array whose length differs from the vertex count is ignored as a whole: uv falls back to
  // zero and colours to white.
  const bool hasUV = mesh->uv.size() == n;
  const bool hasColors = mesh->colors.size() == n;
  for (std::size_t i = 0; i < n; ++i) {
    VertexInput in;
    in.position = mesh->vertices[i];
    in.uv = hasUV ? mesh->uv[i] : Vector2{};
    in.color = (hasColors ? mesh->colors[i] : Color::White()) * item.tint;
    in.index = static_cast<int>(i);
    Varyings& out = varyings_[first + i];
    if (def.vertex) {
      // The slot still holds an earlier render's values, so it is reset in case the shader's
      // function does not set every field.
      out = Varyings{};
      def.vertex(ctx, in, out);
    } else {
      out.position = ctx.objectToClip.Multiply({in.position.x, in.position.y, in.position.z, 1});
      out.uv = in.uv;
      out.color = in.color;
      out.extra0 = {};
      out.extra1 = {};
    }
  }
  if (preparedCount_ == prepared_.size()) prepared_.emplace_back();
  PreparedDraw& d = prepared_[preparedCount_++];
  d.ctx = ctx;
  // The fragment function and the indices are borrowed, not copied, so the shader and mesh must
  // not change until Execute returns.
  d.fragment = &def.fragment;
  d.blend = material->blendState();
  d.firstVertex = first;
  d.vertexCount = n;
  d.indices = mesh->indices.data() + sub.indexStart;
  d.indexCount = sub.indexCount;
  d.topology = sub.topology;
  d.discards = def.discards;
  // The fast path replaces the shader's own code, so it is taken only for the built-in unlit
  // shader object itself, and only while that has no vertex function.
  d.fused = shader == BuiltInUnlitShader() && !def.vertex;
  if (d.fused) {
    d.fusedTexture = TextureView(*ctx.mainTexture, ctx.mainTexture->filterMode, ctx.mainTexture->wrapMode);
    // The fast path takes its colour from the first uniform, so this must be read after the
    // shader's prepare hook has run.
    const Vector4& c = ctx.uniforms[0];
    d.fusedColor = {c.x, c.y, c.z, c.w};
  }
}

}  // namespace platform::render_internal
