/*
 * Keeps one engine object scaled and placed so that its children can use scene pixels as
 * coordinates. The constructor creates the object and fits it at once; FitToCamera has to be
 * called again when the camera size or the scene size changes.
 */
#include "player/scene/SceneLayer.h"

#include "player/scene/Scene2D.h"

namespace Corvanta::Player::Scene2D {

SceneLayer::SceneLayer(std::string name, platform::Camera* camera, platform::GameObject* parentRoot)
    : Name(std::move(name)), camera(camera) {
  platform::GameObject* object = platform::GameObject::Create("layer<" + Name + ">", parentRoot);
  if (parentRoot) object->SetLayer(parentRoot->layer());
  root = platform::Handle<platform::GameObject>(object);
  FitToCamera();
}

platform::Transform* SceneLayer::rootTransform() const {
  platform::GameObject* object = root.Get();
  return object ? &object->transform() : nullptr;
}

void SceneLayer::FitToCamera() {
  platform::Camera* cam = camera.Get();
  platform::Transform* t = rootTransform();
  if (!cam || !t || Scene2D::SceneHeight == 0) return;
  // With an orthographic size of 5 and a SceneHeight of 1080, k = 10 / 1080, about 0.0093 units
  // per pixel.
  const float k = 2.0f * cam->orthographicSize / static_cast<float>(Scene2D::SceneHeight);
  t->localScale = {k, k, 1};
  // The z is kept, because SetDepth sets it separately.
  t->localPosition = {-0.5f * k * static_cast<float>(Scene2D::SceneWidth),
                      -0.5f * k * static_cast<float>(Scene2D::SceneHeight), t->localPosition.z};
}

void SceneLayer::SetDepth(float z) {
  if (platform::Transform* t = rootTransform()) t->localPosition.z = z;
}

void SceneLayer::Destroy() {
  platform::Destroy(root.Get());
  // With the handle cleared, later FitToCamera and SetDepth calls do nothing.
  root = nullptr;
}

}  // namespace Corvanta::Player::Scene2D
