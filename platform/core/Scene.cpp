/*
 * Hands out borrowed pointers to the root objects that a scene owns.
 */
#include "platform/core/Scene.h"

#include "platform/core/GameObject.h"

namespace platform {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

// Defined here because destroying roots_ needs the complete GameObject type.
Scene::~Scene() = default;

GameObject* Scene::GetRoot(std::size_t index) const {
  return index < roots_.size() ? roots_[index].get() : nullptr;
}

std::vector<GameObject*> Scene::GetRootObjects() const {
  std::vector<GameObject*> out;
  out.reserve(roots_.size());
  for (const auto& r : roots_) out.push_back(r.get());
  return out;
}

}  // namespace platform
