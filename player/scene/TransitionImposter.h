#pragma once
// A textured copy of a scene object shown during a shader transition: the object is
// photographed layer by layer into temporary render textures, and each layer gets a quad with
// its own copy of the transition material under a group "Imposter<id>" below the camera node.
// The real object is hidden meanwhile; the imposter keeps the look the object had when it was
// photographed: when it was made if that frame is drawn, else in the first frame of its life
// that is drawn (platform::Graphics::FrameWillBeDrawn), its quads showing nothing before.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "player/nodes/TransformNodeInstance.h"

namespace Corvanta::Player::Scene2D {

class SceneObject;

class TransitionImposter {
 public:
  // Captures `object` with `camera` (which renders the camera object's render layer). An object
  // that draws in no layer or shows nothing gives an empty imposter; layers under one pixel on
  // screen, or for which the object has no layer transform, are skipped. If a capture fails
  // half way, what was taken is released and the imposter stays empty.
  TransitionImposter(const std::string& id, SceneObject& object, const std::shared_ptr<platform::Material>& material,
                     platform::Camera* camera);
  ~TransitionImposter();
  TransitionImposter(const TransitionImposter&) = delete;
  TransitionImposter& operator=(const TransitionImposter&) = delete;

  // Takes the photographs still owed if the current frame will be drawn (the scene calls it in
  // every frame update).
  void TakePicturesIfDrawn();
  bool picturesPending() const { return pending_; }

  // "_k" = t clamped to [0, 1] on every layer's material.
  void SetProgress(float t);
  void SetDepth(float z);
  // Frees the quads and gives the render textures back.
  void Destroy();

  Scene2DNodes::TransformNodeInstance* node() const { return node_.get(); }
  const std::vector<std::shared_ptr<platform::Material>>& materials() const { return materials_; }
  const std::vector<std::shared_ptr<platform::RenderTexture>>& renderTextures() const { return renderTextures_; }

 private:
  // After a failed capture: everything goes, the imposter stays empty.
  void Abandon();
  void Capture(SceneObject& object, const std::shared_ptr<platform::Material>& material, platform::Camera& camera,
               const platform::Bounds& bounds, const std::vector<std::string>& layers);

  // One layer's photograph: the object's layer object, the layer it goes back to, the height
  // in pixels, the texture and the quad that shows it.
  struct Shot {
    platform::Handle<platform::GameObject> captured;
    int ownLayer = 0;
    std::int32_t height = 0;
    std::shared_ptr<platform::RenderTexture> texture;
    platform::Handle<platform::MeshRenderer> renderer;
  };

  std::unique_ptr<Scene2DNodes::TransformNodeInstance> node_;
  std::string id_;
  SceneObject* object_ = nullptr;  // the owner of this imposter, so it outlives it
  platform::Handle<platform::Camera> camera_;
  platform::Bounds bounds_;
  std::vector<Shot> shots_;
  bool pending_ = false;
  std::vector<std::shared_ptr<platform::Material>> materials_;
  std::vector<std::shared_ptr<platform::RenderTexture>> renderTextures_;
  int progressId_ = -1;
};

}  // namespace Corvanta::Player::Scene2D
