/*
 * Keeps both empty Update bodies behind factories: one returns an owning base pointer, the other
 * attaches a component to its GameObject.
 */
#include "NoOp.h"

#include "platform/core/GameObject.h"

namespace bench_platform {

struct NoOpUpdatable : Updatable {
  void Update() override {}
};

struct NoOpComponent : platform::Component {
  void Update() override {}
};

std::unique_ptr<Updatable> MakeNoOpUpdatable() { return std::make_unique<NoOpUpdatable>(); }

void AddNoOpComponent(platform::GameObject& object) { object.AddComponent<NoOpComponent>(); }

}  // namespace bench_platform
