/*
 * Gives the camera one transform per scene layer and applies its scale and position to them,
 * weakened or strengthened by each layer's influence. GetOrAdd creates and attaches the
 * transforms, SetInfluence snapshots them with their factors, and the Apply methods run the base
 * behaviour first and then overwrite the snapshot's entries.
 */
#include "player/scene/CameraNode.h"

#include <algorithm>

namespace Corvanta::Player::Scene2D {

CameraNode::CameraNode(std::shared_ptr<SceneLayerList> layers)
    : TransformNodeInstance("Camera", nullptr), layers_(std::move(layers)) {}

platform::Transform* CameraNode::GetOrAdd(const base::NullableString& layer) {
  if (!layer || !layers_) return nullptr;
  SceneLayer* found = nullptr;
  for (const auto& l : *layers_)
    if (l && l->Name == *layer) {
      found = l.get();
      break;
    }
  if (!found) return nullptr;
  platform::Transform* t = TransformNodeInstance::GetOrAdd(layer);
  platform::GameObject* layerRoot = found->root.Get();
  if (t && layerRoot) {
    if (t->gameObject().parent() != layerRoot) t->gameObject().SetParent(layerRoot);
    // Copied on every call, so a changed engine layer on the root is picked up too.
    t->gameObject().SetLayer(layerRoot->layer());
    t->gameObject().SetName("camera");
  }
  return t;
}

void CameraNode::SetInfluence(const std::string& layer, float influence) {
  // Creates the transform first, so that the rebuild below includes it. Layers without a set value
  // enter the list with influence 1.
  if (!GetOrAdd(layer)) return;
  if (!influences_) influences_.emplace();
  influences_->Set(layer, influence);
  influenced_.clear();
  for (const auto& [name, handle] : layerTransforms()) influenced_.push_back({handle, GetInfluence(name)});
}

float CameraNode::GetInfluence(const base::NullableString& layer) const {
  if (!influences_ || base::IsNullOrEmpty(layer)) return 1;
  const float* v = influences_->Find(*layer);
  return v ? *v : 1;
}

void CameraNode::ApplyScale() {
  TransformNodeInstance::ApplyScale();
  const platform::Vector3& s = scaleVector();
  for (const auto& entry : influenced_) {
    platform::GameObject* object = entry.transform.Get();
    if (!object) continue;
    const float c = std::clamp(entry.influence, 0.0f, 1.0f);
    // Scale is blended from 1: a zoom of 2 at influence 0.5 gives 1.5, and influence 0 leaves the
    // layer unzoomed.
    object->transform().localScale = {1 + (s.x - 1) * c, 1 + (s.y - 1) * c, 1};
  }
}

void CameraNode::ApplyPosition() {
  TransformNodeInstance::ApplyPosition();
  const platform::Vector3& p = position();
  for (const auto& entry : influenced_) {
    platform::GameObject* object = entry.transform.Get();
    if (!object) continue;
    object->transform().localPosition = {p.x * entry.influence, p.y * entry.influence, p.z};
  }
}

void CameraNode::Destroy() {
  TransformNodeInstance::Destroy();
  // The values in influences_ stay, but they reach transforms again only after the next
  // SetInfluence rebuilds this list.
  influenced_.clear();
}

void CameraNode::ShakeLayers(const base::NullableList<base::NullableString>& names, float dx, float dy) {
  // Restarting from the plain position keeps the offsets of successive shakes from adding up on
  // influenced layers.
  ApplyPosition();
  if (!names) return;
  for (const auto& name : *names) {
    platform::Transform* t = FindLayerTransform(name);
    if (!t) continue;
    const float k = GetInfluence(name);
    t->localPosition = t->localPosition + platform::Vector3{dx, dy, 0} * k;
  }
}

}  // namespace Corvanta::Player::Scene2D
