#pragma once
// The no-op updaters of the frame benchmark, defined in their own file so that neither loop
// can see the call target and turn the virtual call into an inline one.
#include <memory>

#include "platform/core/Component.h"

namespace bench_platform {

// The reference: a plain virtual interface called from a bare loop.
struct Updatable {
  virtual ~Updatable() = default;
  virtual void Update() = 0;
};

std::unique_ptr<Updatable> MakeNoOpUpdatable();
// Adds one no-op updating component to `object`.
void AddNoOpComponent(platform::GameObject& object);

}  // namespace bench_platform
