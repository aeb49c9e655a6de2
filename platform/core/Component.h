#pragma once
// Behaviour attached to a game object. The frame loop calls, in this order over a component's
// life:
//
//   Awake        once, the first time its object is active in the hierarchy
//   OnEnable     each time it becomes enabled and its object active in the hierarchy
//   Start        once, at the start of the first frame after its first OnEnable
//   Update       every frame while enabled and active, from the frame of Start on
//   OnDisable    each time it stops being enabled-and-active (also when destroyed)
//   OnDestroy    at the end of the frame in which it (or its object) was destroyed, if awoken
//   OnApplicationPause(paused)  while enabled and active, when the app is paused or resumed
//
// Routines started with StartRoutine belong to the component: they stop when its object stops
// being active in the hierarchy or the component is destroyed (disabling only the component
// leaves them running). An exception thrown from a callback is caught, logged with the object
// and component, and the frame goes on.
//
// Components that can be cloned with their object (Instantiate) derive from
// Cloneable<Derived>; the copy gets the original's fields and enabled flag and a fresh
// lifecycle. References held in fields are copied as they are (not remapped to the clone).
#include <memory>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {

class App;
class GameObject;
class Transform;

class Component : public Object {
 public:
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, awoken and its object active in the hierarchy (not destroyed).
  bool isActiveAndEnabled() const { return enabledNotified_; }

  // Starts a routine owned by this component; refused (error log, empty handle) while its
  // object is not active in the hierarchy.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // A copy for a cloned object, or null when this component type cannot be cloned.
  virtual std::unique_ptr<Component> Clone() const { return nullptr; }

 protected:
  Component() = default;
  // Copies only the enabled flag of the base; used by Cloneable.
  Component(const Component& o) : Object(o), enabled_(o.enabled_) {}

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}

 private:
  friend class App;
  friend class GameObject;

  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awakened_ = false;
  bool enabledNotified_ = false;
  bool started_ = false;
  std::int32_t startSlot_ = -1;
  std::int32_t updateSlot_ = -1;
};

template <class Derived, class Base = Component>
class Cloneable : public Base {
 public:
  using Base::Base;
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

}  // namespace platform
