/*
 * Converts between world, view and screen space for an orthographic camera and leaves the drawing
 * to the shared Pipeline. Enabling a camera adds it to the pipeline's list; disabling or
 * destroying it takes it off. The conversions read the size of the current target each time, so
 * their results change when the target or screen does.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/render/Screen.h"
#include "platform/render/internal/Pipeline.h"

namespace platform {

using render_internal::Pipeline;

Camera::Camera() : order_(Pipeline::NextCreationOrder()) {}
// A copy shares the target texture but takes its own creation number, so the two cameras remain
// distinct in order.
Camera::Camera(const Camera& o)
    : Cloneable<Camera>(o),
      orthographicSize(o.orthographicSize),
      cullingMask(o.cullingMask),
      clearFlags(o.clearFlags),
      backgroundColor(o.backgroundColor),
      depth(o.depth),
      target_(o.target_),
      order_(Pipeline::NextCreationOrder()) {}
// The pipeline lists cameras by raw pointer, so none may outlive its camera.
Camera::~Camera() { Pipeline::Get().RemoveCamera(this); }

void Camera::OnEnable() {
  render_internal::EnsurePresentStep();
  Pipeline::Get().AddCamera(this);
}
void Camera::OnDisable() { Pipeline::Get().RemoveCamera(this); }

int Camera::pixelWidth() const { return target_ ? target_->Width() : Screen::width(); }
int Camera::pixelHeight() const { return target_ ? target_->Height() : Screen::height(); }

float Camera::aspect() const {
  const int h = pixelHeight();
  // A target of no height counts as square, which avoids dividing by zero.
  return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  // The inverse of translation × rotation: the transposed rotation after moving the camera's
  // position to the origin.
  const Matrix4x4 r = transform().WorldRotation().Transposed();
  const Vector3 p = transform().position();
  return r * Matrix4x4::Translation({-p.x, -p.y, -p.z});
}

Matrix4x4 Camera::projectionMatrix() const {
  const float size = orthographicSize;
  // With size 5 and aspect 2, view x = 10 and view y = 5 both map to 1. Depth passes through
  // unscaled.
  return Matrix4x4::Scale({1.0f / (size * aspect()), 1.0f / size, 1.0f});
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const {
  const float w = static_cast<float>(pixelWidth()), h = static_cast<float>(pixelHeight());
  const float size = orthographicSize;
  // On a 200 × 100 target with size 5, pixel (150, 50) gives x = 0.5 * 5 * 2 = 5 and y = 0.
  // WorldToScreenPoint runs the same steps backwards: 5 / 10 * 0.5 + 0.5 = 0.75, times 200 is 150.
  const Vector3 view{(s.x / w * 2.0f - 1.0f) * size * aspect(), (s.y / h * 2.0f - 1.0f) * size,
                     s.z};
  return transform().position() + transform().WorldRotation().MultiplyVector(view);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  const Vector3 view = worldToCameraMatrix().MultiplyPoint(world);
  const float w = static_cast<float>(pixelWidth()), h = static_cast<float>(pixelHeight());
  const float size = orthographicSize;
  return {(view.x / (size * aspect()) * 0.5f + 0.5f) * w, (view.y / size * 0.5f + 0.5f) * h,
          view.z};
}

void Camera::Render() { Pipeline::Get().RenderCamera(*this); }

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> list = Pipeline::Get().cameras();
  // A stable sort keeps cameras of equal depth in the order the pipeline lists them.
  std::stable_sort(list.begin(), list.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return list;
}

void Camera::RenderAll() { Pipeline::Get().RenderAllCameras(); }

}  // namespace platform
