/*
 * Builds the stage's layers and camera node, serves the application's static calls through
 * Instance, and works out the colours and depths of objects. Without an Instance the static calls
 * do nothing or fall back, but SetSceneSize still stores the size and SetDescriptions still runs
 * its callback. Colours and draw order are not refreshed by the building code here, so whoever
 * changes a tint, a saturation or an order has to call the matching method.
 */
#include "player/scene/Scene2D.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <vector>

#include "base/Log.h"
#include "platform/render/Screen.h"
#include "player/engine/Engine.h"
#include "player/nodes/RuntimeIds.h"
#include "player/nodes/SceneHooks.h"

namespace Corvanta::Player::Scene2D {

using Scene2DNodes::TransformNodeInstance;

// ---- 1. Construction and statics ------------------------------------------------------------

Scene2D::Scene2D() {
  // Only the scene that becomes Instance installs the hook. The hook captures no scene but goes
  // through the static method, so it still gives an answer, the unchanged point, once the scene is
  // gone.
  if (!Instance()) {
    instance_ = platform::Handle<Scene2D>(this);
    Scene2DNodes::SceneHooks::SetScreenToWorld([](const platform::Vector2& p) { return ScreenToWorld(p); });
  }
}

Scene2D::~Scene2D() {
  // Objects go before the camera node their roots point at.
  objects.reset();
  cameraNode_.reset();
}

void Scene2D::OnEnable() { Engine::RegisterModule(this, false, 0); }

void Scene2D::OnDisable() { Engine::UnregisterModule(this); }

void Scene2D::SetActive(bool active) { gameObject().SetActive(active); }

void Scene2D::ResetStatics() {
  instance_ = nullptr;
  SceneWidth = 0;
  SceneHeight = 0;
  Scene2DNodes::NodeTypeRegistry::Reset();
  Scene2DNodes::RuntimeIds::Clear();
  Scene2DNodes::SceneHooks::Reset();
}

// ---- 2. The application flow's calls --------------------------------------------------------

void Scene2D::SetSceneSize(std::int32_t width, std::int32_t height) {
  SceneWidth = width;
  SceneHeight = height;
  if (Scene2D* scene = Instance()) scene->FitLayersToCamera();
}

void Scene2D::SetSceneLayers(const LayerDescriptionList& layers) {
  if (Scene2D* scene = Instance()) scene->BuildLayers(layers);
}

void Scene2D::SetDescriptions(const base::NullableList<NodeDescriptionPtr>& list, std::function<void()> onDone) {
  Scene2D* scene = Instance();
  if (!scene) {
    if (onDone) onDone();
    return;
  }
  if (list) {
    // Starts from an empty table, so ids absent from the new list are dropped.
    scene->descriptions.emplace();
    for (const auto& d : *list)
      if (d) (*scene->descriptions)[base::OrEmpty(d->id)] = d;
  } else {
    scene->descriptions.reset();
  }
  // onDone is handed over here and must not also be run below, or the caller would be told twice.
  if (scene->objects && !scene->objects->empty()) {
    scene->LiveUpdateDescriptions(std::move(onDone));
    return;
  }
  Scene2DNodes::RuntimeIds::Clear();
  if (onDone) onDone();
}

platform::Vector2 Scene2D::ScreenToWorld(const platform::Vector2& screen) {
  Scene2D* scene = Instance();
  platform::Camera* camera = scene ? scene->_mainCamera.Get() : nullptr;
  if (!camera) return screen;
  const platform::Vector3 w = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
  return {w.x, w.y};
}

void Scene2D::RenderSceneTo(const std::shared_ptr<platform::RenderTexture>& texture) {
  Scene2D* scene = Instance();
  if (!texture || !scene) return;
  platform::Camera* camera = scene->_sceneRenderCamera.Get();
  if (!camera) return;
  camera->SetTargetTexture(texture);
  // screenWidth and screenHeight hold the size the layers were last fitted to, and stand for the
  // texture's size during the render. With a 1920 × 1080 screen and a 960 × 540 texture the layers
  // are fitted twice; with equal sizes, not at all.
  const bool resized = scene->screenWidth != texture->Width() || scene->screenHeight != texture->Height();
  if (resized) {
    scene->screenWidth = texture->Width();
    scene->screenHeight = texture->Height();
    scene->FitLayersToCamera();
  }
  camera->Render();
  camera->SetTargetTexture(nullptr);
  if (resized) {
    // Read from the screen again rather than from saved values, so a screen size that changed in
    // the meantime is picked up.
    scene->screenWidth = platform::Screen::width();
    scene->screenHeight = platform::Screen::height();
    scene->FitLayersToCamera();
  }
}

// Tears down objects first, then layers, then the camera node, and builds anew. A failure in
// destroying one object or layer is logged and the loop goes on, so the others are still
// destroyed.
void Scene2D::BuildLayers(const LayerDescriptionList& layerList) {
  if (objects) {
    for (auto& [id, object] : *objects) {
      try {
        object->Destroy();
      } catch (const std::exception& e) {
        base::LogWarning("Scene2D: destroying object " + id + ": " + e.what());
      }
    }
    // Cleared after the loop, since erasing entries inside it would disturb the iteration. The map
    // itself stays set, so it is empty rather than null.
    objects->clear();
  }
  for (auto& layer : *layers_) {
    try {
      layer->Destroy();
    } catch (const std::exception& e) {
      base::LogWarning("Scene2D: destroying layer " + layer->Name + ": " + e.what());
    }
  }
  // A new list: the old camera node keeps the old one until it goes.
  layers_ = std::make_shared<SceneLayerList>();
  layerDescriptions = layerList;
  if (cameraNode_) cameraNode_->Destroy();
  cameraNode_ = std::make_unique<CameraNode>(layers_);
  // A null list leaves a stage with a new camera node and no layers.
  if (!layerList) return;
  for (const auto& d : *layerList) {
    if (!d || base::IsNullOrEmpty(d->name)) continue;
    layers_->push_back(std::make_unique<SceneLayer>(*d->name, _mainCamera.Get(), _root.Get()));
    // Influences within about 0.01 of 1 are not passed on: 1.005 is skipped, 1.02 is set.
    if (std::fabs(d->influence - 1) > 0.01f) cameraNode_->SetInfluence(*d->name, d->influence);
  }
  FitLayersToCamera();
}

void Scene2D::FitLayersToCamera() {
  // The height is 0 until a scene size is set; SetSceneSize fits the layers once it is known.
  if (SceneHeight == 0) return;
  for (auto& layer : *layers_) layer->FitToCamera();
}

// ---- 3. Lookups, colours, draw order --------------------------------------------------------

SceneObject* Scene2D::FindObject(const base::NullableString& id) {
  if (!id || !objects) return nullptr;
  auto* found = objects->Find(*id);
  return found ? found->get() : nullptr;
}

NodeDescriptionPtr Scene2D::FindDescription(const base::NullableString& id) const {
  if (!id || !descriptions) return nullptr;
  auto it = descriptions->find(*id);
  return it == descriptions->end() ? nullptr : it->second;
}

void Scene2D::ApplyObjectColor(SceneLayer& layer, SceneObject& object) {
  // The products go to the root only; the stored values of layer and object are left alone, so
  // applying again does not compound them. Saturations 0.5 and 0.5 give 0.25.
  object.root->SetLayerColor(layer.Name, layer.color * object.color, layer.saturation * object.saturation);
}

void Scene2D::ApplyObjectColor(SceneObject& object) {
  for (auto& layer : *layers_) ApplyObjectColor(*layer, object);
}

void Scene2D::ApplyLayerColor(SceneLayer& layer) {
  if (!objects) return;
  for (auto& [id, object] : *objects) ApplyObjectColor(layer, *object);
}

// With spacing 1, two layers and three objects, the layers get depths 6 and 3 and the objects 0,
// -1 and -2 within them. The farther layer's objects thus lie at 6, 5 and 4, all behind the nearer
// layer's first at 3.
void Scene2D::UpdateDrawOrder() {
  if (!objects) return;
  const auto n = static_cast<float>(objects->size());
  const auto count = static_cast<std::int32_t>(layers_->size());
  for (std::int32_t i = 0; i < count; ++i)
    (*layers_)[static_cast<std::size_t>(i)]->SetDepth(_objectZSpacing * n * static_cast<float>(count - i));
  std::vector<SceneObject*> sorted;
  sorted.reserve(objects->size());
  for (auto& [id, object] : *objects) sorted.push_back(object.get());
  // The sort is stable so that objects of equal order keep their map order and do not swap between
  // calls.
  std::stable_sort(sorted.begin(), sorted.end(), [](const SceneObject* a, const SceneObject* b) { return a->order < b->order; });
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    // Orders become 0 to n - 1 without gaps: 5, 5, 9 turn into 0, 1, 2.
    sorted[i]->order = static_cast<std::int32_t>(i);
    sorted[i]->SetDepth(-_objectZSpacing * static_cast<float>(sorted[i]->order));
  }
}

namespace {

// Walks the tree depth first in child order and collects only leaves; nested groups are entered
// but not listed.
void CollectChildren(TransformNodeInstance& group, std::vector<Scene2DNodes::Node*>& out) {
  for (const auto& child : group.Children()) {
    if (auto* inner = dynamic_cast<TransformNodeInstance*>(child.get())) {
      CollectChildren(*inner, out);
    } else {
      out.push_back(child.get());
    }
  }
}

}  // namespace

void Scene2D::UpdateZORder(TransformNodeInstance& group, float spacing) {
  std::vector<Scene2DNodes::Node*> leaves;
  CollectChildren(group, leaves);
  if (leaves.empty()) return;
  // Dividing by the leaf count keeps the last leaf short of a full spacing, where the next object
  // begins: four leaves with spacing 1 get 0, -0.25, -0.5 and -0.75.
  const float step = spacing / static_cast<float>(leaves.size());
  for (std::size_t j = 0; j < leaves.size(); ++j) leaves[j]->SetDepth(-step * static_cast<float>(j));
}

}  // namespace Corvanta::Player::Scene2D
