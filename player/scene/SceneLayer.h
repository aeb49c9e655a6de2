#pragma once
// One drawing layer of the scene: an engine object under the scene root, scaled so that one
// scene unit is one pixel of the design size in the main camera's view, with the layer's tint
// and saturation (set by camera colour commands).
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Color.h"

namespace Corvanta::Player::Scene2D {

class SceneLayer {
 public:
  // Makes the engine object "layer<name>" under `parentRoot` (on its render layer) and fits it.
  SceneLayer(std::string name, platform::Camera* camera, platform::GameObject* parentRoot);
  SceneLayer(const SceneLayer&) = delete;
  SceneLayer& operator=(const SceneLayer&) = delete;

  const std::string Name;
  platform::Handle<platform::GameObject> root;
  platform::Handle<platform::Camera> camera;
  platform::Color color = platform::Color::White();
  platform::Color startColor = platform::Color::White();
  float saturation = 1;
  float startSaturation = 1;

  // Scale k = 2 × orthographic size / SceneHeight, origin at the view's lower-left corner; only
  // with a camera and once the scene size is set.
  void FitToCamera();
  void SetDepth(float z);
  // Destroys the engine object.
  void Destroy();

  platform::Transform* rootTransform() const;
};

using SceneLayerList = std::vector<std::unique_ptr<SceneLayer>>;

}  // namespace Corvanta::Player::Scene2D
