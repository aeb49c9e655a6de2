#pragma once
// An orthographic camera: a component that draws, when rendered, every active renderer whose
// object's render layer is in its culling mask, plus the frame's immediate draws
// (Graphics::DrawMesh), into its target texture or, without one, onto the screen.
//
// The camera looks along its object's +z axis: view x is its right, view y its up, and view
// depth grows away from it (scale of the camera object is ignored). `orthographicSize` is half
// the view height in world units; the view width follows the target's aspect ratio. There is no
// depth buffer and no near or far plane: draws are sorted by their shader's (or material's)
// queue, then by the view depth of their world-bounds centre, farthest first, then by
// submission order (renderers in creation order, then immediate draws in call order).
//
// Screen points are target pixels: (0, 0) is the bottom-left corner of the target, x right,
// y up, z the view depth.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math3D.h"
#include "platform/render/Color.h"
#include "platform/render/RenderTexture.h"

namespace platform {

enum class CameraClearFlags { SolidColor, Nothing };

class Camera final : public Cloneable<Camera> {
 public:
  Camera();
  Camera(const Camera& o);
  ~Camera() override;

  float orthographicSize = 5;
  // Bit n set: render layer n is drawn.
  std::uint32_t cullingMask = 0xFFFFFFFFu;
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color backgroundColor = Color::Black();
  // Order among the cameras of a frame (RenderAll): lower first; equal depths in creation order.
  float depth = 0;

  const std::shared_ptr<RenderTexture>& targetTexture() const { return target_; }
  void SetTargetTexture(std::shared_ptr<RenderTexture> texture) { target_ = std::move(texture); }

  // Renders now into the target (or the screen), whether or not the component is enabled.
  void Render();

  // Size of what the camera renders into.
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  // World space to view space (x right, y up, z depth) and view space to clip space.
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 projectionMatrix() const;

  // Every enabled camera on an active object, in rendering order.
  static std::vector<Camera*> allCameras();
  // Renders every enabled camera on an active object in order of `depth` (a frame).
  static void RenderAll();

  std::uint64_t creationOrder() const { return order_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::shared_ptr<RenderTexture> target_;
  std::uint64_t order_;
};

}  // namespace platform
