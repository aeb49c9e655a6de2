/*
 * Edits the object tree and then lets the App bring the lifecycle in line with it. Each change of
 * parent, active flag or components is stored first and followed by SyncSubtree or SyncComponent,
 * because callbacks may run inside that call and must see the finished tree. Parents own their
 * children and scenes own the roots, so a move hands the owning pointer from one list to the
 * other. Destruction is only passed on to the App.
 */
#include "platform/core/GameObject.h"

#include "base/Log.h"
#include "platform/core/App.h"
#include "platform/core/Scene.h"

namespace platform {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() = default;

Handle<GameObject> GameObject::Create(std::string name, GameObject* parent) {
  if (parent && parent->IsDestroyed()) {
    base::LogError("GameObject::Create: parent of \"" + name + "\" is destroyed");
    return nullptr;
  }
  App& app = App::Current();
  std::unique_ptr<GameObject> object(new GameObject(std::move(name)));
  GameObject* raw = object.get();
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(std::move(object));
  } else {
    // While a scene is being built, targetScene is that scene and not the active one, so its
    // objects land in it.
    app.AddRoot(std::move(object), app.targetScene());
  }
  app.SyncSubtree(*raw);
  return raw;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (!IsDestroyed()) App::Current().SyncSubtree(*this);
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    base::LogError("GameObject \"" + name_ + "\": layer " + std::to_string(layer) +
                   " is outside 0..31; kept " + std::to_string(layer_));
    return;
  }
  layer_ = layer;
}

void GameObject::SetLayerRecursively(int layer) {
  if (layer < 0 || layer > 31) {
    SetLayer(layer);  // logs
    return;
  }
  // The range was checked above, so the field is set directly; inactive children get the layer
  // too.
  layer_ = layer;
  for (auto& c : children_) c->SetLayerRecursively(layer);
}

Scene* GameObject::scene() const {
  // Only roots carry scene_, so the walk has to reach the top of the tree first.
  const GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o->scene_;
}

void GameObject::SetParent(GameObject* parent) {
  if (IsDestroyed()) {
    base::LogError("SetParent: \"" + name_ + "\" is destroyed");
    return;
  }
  if (parent == parent_) return;
  if (parent) {
    if (parent->IsDestroyed()) {
      base::LogError("SetParent: the new parent of \"" + name_ + "\" is destroyed");
      return;
    }
    // Walks from the new parent up to its root. With A above B above C, moving A under C visits C,
    // B, then A and is refused; otherwise the objects would own each other in a ring.
    for (const GameObject* p = parent; p; p = p->parent_) {
      if (p == this) {
        base::LogError("SetParent: \"" + name_ + "\" cannot go below itself");
        return;
      }
    }
  }
  App& app = App::Current();
  // Read before Detach, while the object still hangs in the tree that leads to its scene.
  Scene* home = scene();
  std::unique_ptr<GameObject> self = app.Detach(*this);
  if (parent) {
    parent_ = parent;
    parent->children_.push_back(std::move(self));
  } else {
    app.AddRoot(std::move(self), home ? home : app.activeScene());
  }
  app.SyncSubtree(*this);
}

GameObject* GameObject::GetChild(std::size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

int GameObject::GetSiblingIndex() const {
  // With neither parent nor scene the object's own children are searched; it is never among them,
  // so the result is 0.
  const auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return 0;
}

GameObject* GameObject::FindChild(std::string_view name) const {
  for (const auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

GameObject* GameObject::FindDescendant(std::string_view name) const {
  for (const auto& c : children_) {
    // A child is tested before its own subtree, and that subtree before the next sibling, so a
    // deep match under the first child wins over a direct second child.
    if (c->name_ == name) return c.get();
    if (GameObject* found = c->FindDescendant(name)) return found;
  }
  return nullptr;
}

bool GameObject::Attach(std::unique_ptr<Component> c) {
  if (IsDestroyed()) {
    base::LogError("AddComponent: \"" + name_ + "\" is destroyed");
    return false;
  }
  Component* raw = c.get();
  raw->owner_ = this;
  components_.push_back(std::move(c));
  App::Current().SyncComponent(*raw);
  return true;
}

void Destroy(GameObject* object) {
  if (!object || object->IsDestroyed()) return;
  App::Current().DestroyObject(*object);
}

void Destroy(Component* component) {
  if (!component || component->IsDestroyed()) return;
  App::Current().DestroyComponent(*component);
}

}  // namespace platform
