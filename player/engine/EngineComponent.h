#pragma once
// The engine as a component of the player scene: it owns an Engine and plays one frame of it in
// every frame loop update, with the frame's time step and the platform's input of that frame.
// Hosts that drive frames themselves call Engine::Update directly instead.
#include "platform/core/Component.h"
#include "player/engine/Engine.h"

namespace Corvanta::Player {

class EngineComponent : public platform::Component {
 public:
  Engine& engine() { return engine_; }

 protected:
  void Update() override;

 private:
  Engine engine_;
};

}  // namespace Corvanta::Player
