#pragma once
// Bridges for plain objects that are not scene components:
//
// RoutineHost runs routines on a shared host object, made on first use in the scene active at
// that moment (not kept across single scene loads; a destroyed host is made again on the next
// call).
//
// AppLifecycleWatcher forwards the frame loop's start, per-frame update, enable/disable and
// application pause to callbacks, each of which may be empty. Its object is made inactive,
// given the callbacks and then activated, so the first enable already finds them set. The
// object is destroyed with the watcher, so that no callback outlives its owner.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace platform {

// The empty behaviour that carries the shared routines.
class RoutineHostBehaviour : public Component {};

class RoutineHost {
 public:
  static RoutineHandle StartRoutine(Routine routine);
  static void StopRoutine(RoutineHandle handle);
  // The current host, or null when none exists (or it was destroyed).
  static RoutineHostBehaviour* host() { return host_.Get(); }
  // Forgets the host (tests; the App's reset destroys the object itself).
  static void Reset() { host_ = nullptr; }

 private:
  static RoutineHostBehaviour& EnsureHost();
  static inline Handle<RoutineHostBehaviour> host_;
};

class AppLifecycleBehaviour : public Component {
 public:
  std::function<void()> onStart;
  std::function<void()> onUpdate;
  std::function<void(bool)> onEnableChanged;
  std::function<void(bool)> onPause;

 protected:
  void Start() override {
    if (onStart) onStart();
  }
  void Update() override {
    if (onUpdate) onUpdate();
  }
  void OnEnable() override {
    if (onEnableChanged) onEnableChanged(true);
  }
  void OnDisable() override {
    if (onEnableChanged) onEnableChanged(false);
  }
  void OnApplicationPause(bool paused) override {
    if (onPause) onPause(paused);
  }
};

class AppLifecycleWatcher {
 public:
  AppLifecycleWatcher(std::function<void()> onStart, std::function<void()> onUpdate,
                      std::function<void(bool)> onEnableChanged, std::function<void(bool)> onPause);
  ~AppLifecycleWatcher();
  AppLifecycleWatcher(const AppLifecycleWatcher&) = delete;
  AppLifecycleWatcher& operator=(const AppLifecycleWatcher&) = delete;

  // Null once the object was destroyed (for example by a single scene load).
  GameObject* gameObject() const { return gameObject_.Get(); }

 private:
  Handle<GameObject> gameObject_;
};

}  // namespace platform
