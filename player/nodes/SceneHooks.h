#pragma once
// What nodes may ask of the scene that hosts them, which sits above this layer: the scene
// installs the calls when it is made and clears them when it goes. Without a scene the answers
// are neutral.
#include <functional>

#include "platform/core/Math3D.h"

namespace Corvanta::Player::Scene2DNodes {

class SceneHooks {
 public:
  using ScreenToWorldFn = std::function<platform::Vector2(const platform::Vector2&)>;

  // The scene camera's screen-to-world conversion of a screen point (pixels, y up); the point
  // itself when no scene installed one. Touch handling of skeletal nodes uses it.
  static platform::Vector2 ScreenToWorld(const platform::Vector2& screen);
  static void SetScreenToWorld(ScreenToWorldFn fn);

  // Forgets every installed call (tests, and the scene going away).
  static void Reset();

 private:
  static ScreenToWorldFn& ScreenToWorldSlot();
};

}  // namespace Corvanta::Player::Scene2DNodes
