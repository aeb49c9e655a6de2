/*
 * Passes enable changes and routine requests on to the current App, which holds the update lists
 * and the scheduler.
 */
#include "platform/core/Component.h"

#include <cassert>

#include "base/Log.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"

namespace platform {

// The App's lists hold raw pointers, so both slots must be back at -1 before the memory goes.
Component::~Component() { assert(startSlot_ < 0 && updateSlot_ < 0); }

Transform& Component::transform() const { return owner_->transform(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!IsDestroyed() && owner_) App::Current().SyncComponent(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (IsDestroyed() || !owner_ || !owner_->activeInHierarchy()) {
    base::LogError("StartRoutine: object \"" + (owner_ ? owner_->name() : std::string()) +
                   "\" is not active; routine not started");
    return {};
  }
  // The component's id marks the routine as its own, which is how StopAllRoutines finds it.
  return App::Current().routines().Start(std::move(routine), id(), owner_->name());
}

void Component::StopRoutine(RoutineHandle handle) { App::Current().routines().Stop(handle); }

void Component::StopAllRoutines() { App::Current().routines().StopAllOwnedBy(id()); }

}  // namespace platform
