#include "platform/core/RoutineHost.h"

namespace platform {

RoutineHostBehaviour& RoutineHost::EnsureHost() {
  if (RoutineHostBehaviour* h = host_.Get()) return *h;
  GameObject* object = GameObject::Create(std::string());
  host_ = object->AddComponent<RoutineHostBehaviour>();
  return *host_.Get();
}

RoutineHandle RoutineHost::StartRoutine(Routine routine) {
  return EnsureHost().StartRoutine(std::move(routine));
}

void RoutineHost::StopRoutine(RoutineHandle handle) { EnsureHost().StopRoutine(handle); }

AppLifecycleWatcher::AppLifecycleWatcher(std::function<void()> onStart,
                                         std::function<void()> onUpdate,
                                         std::function<void(bool)> onEnableChanged,
                                         std::function<void(bool)> onPause) {
  GameObject* object = GameObject::Create(std::string());
  object->SetActive(false);
  auto b = object->AddComponent<AppLifecycleBehaviour>();
  b->onStart = std::move(onStart);
  b->onUpdate = std::move(onUpdate);
  b->onEnableChanged = std::move(onEnableChanged);
  b->onPause = std::move(onPause);
  gameObject_ = object;
  object->SetActive(true);
}

AppLifecycleWatcher::~AppLifecycleWatcher() {
  if (GameObject* object = gameObject_.Get()) {
    // The callbacks belong to the watcher's owner, which is going away: none may run again,
    // not even the disable notification of the deferred destruction.
    if (auto* b = object->GetComponent<AppLifecycleBehaviour>()) {
      b->onStart = nullptr;
      b->onUpdate = nullptr;
      b->onEnableChanged = nullptr;
      b->onPause = nullptr;
    }
    Destroy(object);
  }
}

}  // namespace platform
