#pragma once
// A node of the object tree: a name, an own active flag, a render layer, a transform, ordered
// children it owns, and components.
//
// An object is active in the hierarchy when it and all its parents are active and it is not
// destroyed; components get OnEnable/OnDisable as that changes (see Component.h). Creation
// returns a handle to an object owned by the tree, which goes null when the object dies: keep the
// handle, not the pointer, for anything that can outlive the frame. Destroy detaches the object
// and makes it inactive at once; its memory and the OnDestroy calls follow at the end of the
// frame.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace platform {

class Scene;
class GameObject;
GameObject* Instantiate(const GameObject* original, GameObject* parent);

class GameObject final : public Object {
 public:
  // A new active object: under `parent` when given, else a root of the active scene.
  // The handle goes null when the object is destroyed.
  static Handle<GameObject> Create(std::string name = {}, GameObject* parent = nullptr);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // Render layer 0..31; other values are refused with an error log.
  int layer() const { return layer_; }
  void SetLayer(int layer);
  void SetLayerRecursively(int layer);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  GameObject* parent() const { return parent_; }
  // The scene of the root of this object's tree (null once destroyed).
  Scene* scene() const;
  // Moves this object under `parent` (null: a root of its scene), as the last child; local
  // position, rotation and scale are kept. Refused (error log) for a parent inside this
  // object's own subtree or a destroyed one.
  void SetParent(GameObject* parent);

  std::size_t childCount() const { return children_.size(); }
  GameObject* GetChild(std::size_t index) const;
  int GetSiblingIndex() const;
  // First direct child with that name, or null.
  GameObject* FindChild(std::string_view name) const;
  // First object with that name below this one, depth-first in child order (not this one).
  GameObject* FindDescendant(std::string_view name) const;

  // Adds a component; it is awoken and enabled at once when this object is active. The handle
  // goes null when the component (or its object) is destroyed.
  template <class T, class... Args>
  Handle<T> AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    return Attach(std::move(c)) ? Handle<T>(raw) : Handle<T>();
  }
  // First live component of type T (or derived), or null.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (!c->IsDestroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (!c->IsDestroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // First T on this object or any object below it, depth-first (active or not).
  template <class T>
  T* GetComponentInChildren() const {
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : children_)
      if (T* t = child->GetComponentInChildren<T>()) return t;
    return nullptr;
  }
  std::size_t componentCount() const { return components_.size(); }

 private:
  friend class App;
  friend class Scene;
  friend GameObject* Instantiate(const GameObject*, GameObject*);
  explicit GameObject(std::string name);
  bool Attach(std::unique_ptr<Component> c);

  std::string name_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  int layer_ = 0;
  Transform transform_{*this};
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;  // set on roots only
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

// A deep copy of `original` and everything below it, each object keeping its own active flag,
// name, layer and local transform; components are cloned where they can be (see Component.h).
// Placed under `parent` when given, else as a root of the active scene. Null (and a log line)
// for a destroyed or null original.
GameObject* Instantiate(const GameObject* original, GameObject* parent = nullptr);

// Deferred destruction (see above). Null and already destroyed objects are ignored.
void Destroy(GameObject* object);
void Destroy(Component* component);

}  // namespace platform
