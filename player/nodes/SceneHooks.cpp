/*
 * Holds one replaceable conversion call in a function-local static and returns the point unchanged
 * while that slot is empty.
 */
#include "player/nodes/SceneHooks.h"

namespace Corvanta::Player::Scene2DNodes {

SceneHooks::ScreenToWorldFn& SceneHooks::ScreenToWorldSlot() {
  static ScreenToWorldFn fn;
  return fn;
}

platform::Vector2 SceneHooks::ScreenToWorld(const platform::Vector2& screen) {
  const auto& fn = ScreenToWorldSlot();
  return fn ? fn(screen) : screen;
}

// Replaces any earlier call; whatever the function refers to must outlive its stay in the slot.
void SceneHooks::SetScreenToWorld(ScreenToWorldFn fn) { ScreenToWorldSlot() = std::move(fn); }

void SceneHooks::Reset() { ScreenToWorldSlot() = nullptr; }

}  // namespace Corvanta::Player::Scene2DNodes
