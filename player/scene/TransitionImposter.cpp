#include "player/scene/TransitionImposter.h"

#include <algorithm>
#include <cstdint>
#include <exception>

#include "base/Log.h"
#include "platform/render/Graphics.h"
#include "platform/render/MeshRenderer.h"
#include "player/nodes/RenderTextureHelpers.h"
#include "player/scene/SceneObject.h"

namespace Corvanta::Player::Scene2D {

namespace {

// Puts the capture camera back as it was, however the capture ends.
class CameraRestore {
 public:
  explicit CameraRestore(platform::Camera& camera)
      : camera_(camera), position_(camera.transform().localPosition), size_(camera.orthographicSize) {}
  ~CameraRestore() {
    camera_.SetTargetTexture(nullptr);
    camera_.orthographicSize = size_;
    camera_.transform().localPosition = position_;
  }

 private:
  platform::Camera& camera_;
  platform::Vector3 position_;
  float size_;
};

}  // namespace

TransitionImposter::TransitionImposter(const std::string& id, SceneObject& object,
                                       const std::shared_ptr<platform::Material>& material, platform::Camera* camera) {
  ObjectRootNode& root = *object.root;
  Scene2DNodes::LayerList layers = root.GetLayers();
  if (!layers || layers->empty() || !camera || !material) return;
  platform::Bounds bounds;
  if (!root.GetBounds(bounds) || bounds.size().Length() < 0.01f) return;

  progressId_ = platform::Shader::PropertyToID("_k");
  node_ = std::make_unique<Scene2DNodes::TransformNodeInstance>("Imposter<" + id + ">", root.parent());
  node_->SetPosition(root.Position());
  node_->SetScale(root.Scale());
  node_->SetRotation(root.Rotation());
  node_->SetDepth(root.Depth());

  id_ = id;
  object_ = &object;
  camera_ = camera;
  bounds_ = bounds;
  try {
    Capture(object, material, *camera, bounds, *layers);
  } catch (const std::exception& e) {
    base::LogWarning("TransitionImposter: capturing " + id + " failed: " + e.what());
    Abandon();
    return;
  }
  // The photographs only feed the picture: a frame that is not drawn does not need them yet.
  pending_ = true;
  TakePicturesIfDrawn();
}

void TransitionImposter::TakePicturesIfDrawn() {
  if (!pending_ || !platform::Graphics::FrameWillBeDrawn()) return;
  pending_ = false;
  platform::Camera* camera = camera_.Get();
  if (!camera || !object_) return;
  ObjectRootNode& root = *object_->root;
  const bool wasHidden = !root.visible();
  if (wasHidden) root.SetVisible(true);
  try {
    object_->Update(0);
    const int captureLayer = camera->gameObject().layer();
    for (Shot& shot : shots_) {
      platform::GameObject* captured = shot.captured.Get();
      if (!captured) continue;
      const int ownLayer = shot.ownLayer;
      captured->SetLayerRecursively(captureLayer);
      {
        CameraRestore restore(*camera);
        const float screenHeight = static_cast<float>(camera->pixelHeight());
        camera->transform().localPosition = {bounds_.center.x, bounds_.center.y, camera->transform().localPosition.z};
        camera->orthographicSize = camera->orthographicSize * static_cast<float>(shot.height) / screenHeight;
        camera->SetTargetTexture(shot.texture);
        camera->Render();
      }
      captured->SetLayerRecursively(ownLayer);
      if (auto* renderer = shot.renderer.Get()) renderer->SetEnabled(true);
    }
  } catch (const std::exception& e) {
    base::LogWarning("TransitionImposter: capturing " + id_ + " failed: " + e.what());
    if (wasHidden) root.SetVisible(false);
    Abandon();
    return;
  }
  if (wasHidden) root.SetVisible(false);
}

void TransitionImposter::Capture(SceneObject& object, const std::shared_ptr<platform::Material>& material,
                                 platform::Camera& camera, const platform::Bounds& bounds,
                                 const std::vector<std::string>& layers) {
  for (const std::string& layer : layers) {
    const platform::Vector3 max = camera.WorldToScreenPoint(bounds.max());
    const platform::Vector3 min = camera.WorldToScreenPoint(bounds.min());
    const auto w = static_cast<std::int32_t>(max.x - min.x);
    const auto h = static_cast<std::int32_t>(max.y - min.y);
    if (w < 1 || h < 1) continue;
    platform::Transform* objectLayer = object.root->FindLayerTransform(layer);
    if (!objectLayer) continue;
    platform::Transform* lt = node_->GetOrAdd(layer);
    if (!lt) continue;
    std::shared_ptr<platform::RenderTexture> texture = Scene2DNodes::RenderTextureHelper::GetTemporary(w, h, false, false, true);
    if (!texture) continue;
    renderTextures_.push_back(texture);
    auto m = std::make_shared<platform::Material>(*material);
    materials_.push_back(m);
    m->SetMainTexture(texture);

    const platform::Vector3 a = lt->InverseTransformPoint(bounds.min());
    const platform::Vector3 c = lt->InverseTransformPoint(bounds.max());
    auto mesh = std::make_shared<platform::Mesh>();
    mesh->vertices = {{a.x, a.y, 0}, {c.x, a.y, 0}, {a.x, c.y, 0}, {c.x, c.y, 0}};
    mesh->uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    const std::uint16_t triangles[] = {0, 2, 1, 2, 3, 1};
    mesh->SetIndices(triangles, platform::MeshTopology::Triangles);
    mesh->RecalculateBounds();
    platform::MeshRenderer* renderer = lt->gameObject().AddComponent<platform::MeshRenderer>();
    renderer->SetMesh(std::move(mesh));
    renderer->SetMaterial(m);
    // Shown once its photograph is taken.
    renderer->SetEnabled(false);
    shots_.push_back({&objectLayer->gameObject(), lt->gameObject().layer(), h, texture, renderer});
  }
}

TransitionImposter::~TransitionImposter() { Destroy(); }

void TransitionImposter::Abandon() {
  Destroy();
  node_.reset();
  materials_.clear();
}

void TransitionImposter::SetProgress(float t) {
  const float k = std::clamp(t, 0.0f, 1.0f);
  for (const auto& m : materials_) m->SetFloat(progressId_, k);
}

void TransitionImposter::SetDepth(float z) {
  if (node_) node_->SetDepth(z);
}

void TransitionImposter::Destroy() {
  pending_ = false;
  shots_.clear();
  if (node_) node_->Destroy();
  for (const auto& texture : renderTextures_) Scene2DNodes::RenderTextureHelper::ReleaseTemporary(texture);
  renderTextures_.clear();
}

}  // namespace Corvanta::Player::Scene2D
