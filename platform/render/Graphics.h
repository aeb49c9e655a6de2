#pragma once
// Immediate drawing, frame presentation and pixel transfers.
//
// DrawMesh queues one draw for the current frame only: every camera rendered before the end of
// the frame (or only `camera`, when given) whose culling mask has `renderLayer` draws it, sorted
// among the renderers as any other draw. The queue is emptied by the frame's present step
// (between the routines and the end-of-frame routines of App::Tick), whether or not a frame was
// rendered. The mesh and material are held until then; the property block is copied at the call.
//
// The present step runs the presenter, if one is set: the host decides there whether the frame
// is drawn (Camera::RenderAll) and what is done with it (a PNG file, a window).
#include <functional>
#include <memory>

#include "platform/core/Math3D.h"
#include "platform/media/Texture.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/Mesh.h"

namespace platform {

class Camera;
class RenderTexture;

class Graphics {
 public:
  static void DrawMesh(std::shared_ptr<const Mesh> mesh, const Matrix4x4& matrix,
                       std::shared_ptr<const Material> material, int renderLayer,
                       const Camera* camera = nullptr, int submesh = 0,
                       const MaterialPropertyBlock* block = nullptr);
  // Draws queued for the current frame.
  static std::size_t PendingDrawCount();

  // Called at every frame's present step (null: none).
  static void SetPresenter(std::function<void()> presenter);
  // Whether the current frame's picture will be drawn. A host that draws only some frames (a
  // capture that keeps every Nth) answers it with `query`; without one, every frame is drawn.
  // Work that only feeds the picture (renders into textures that the frame shows) is done only
  // for frames that are drawn.
  static void SetFrameDrawnQuery(std::function<bool()> query);
  static bool FrameWillBeDrawn();
  // Whether any frame from the current one to `seconds` of frame time ahead will be drawn, for
  // a picture that must be taken now to be shown later (a scene transition's still of the old
  // scene). A host that can tell sets `query`; without one the answer is true.
  static void SetFramesAheadQuery(std::function<bool(double seconds)> query);
  static bool AnyFrameDrawnWithin(double seconds);

  // Copies a w × h block of `source` at (x, y) into `destination` at (dx, dy); the parts
  // outside either texture are left out. False (a log line) when nothing could be copied.
  static bool ReadPixels(const Texture& source, int x, int y, int w, int h, Texture& destination,
                         int dx, int dy);
  // Fills `destination` with `source` sampled at uv × scale + offset (uv being each destination
  // pixel's centre in 0..1), point or bilinear as the source's filter mode says.
  static void Blit(const Texture& source, RenderTexture& destination, Vector2 scale = {1, 1},
                   Vector2 offset = {});

  // Threads that share a render (the caller included): 0 picks one per hardware thread (at
  // most 8). Targets are split into fixed bands of rows, each drawn whole by one thread, so the
  // picture is the same bytes whatever the count. Shader fragment functions can therefore run
  // on several threads at once (for different rows); they must not write shared state.
  static void SetRenderThreads(int count);
  static int renderThreads();

  // Drops queued draws, the presenter, the frame-drawn queries and the once-only log memory (tests).
  static void Reset();
};

}  // namespace platform
