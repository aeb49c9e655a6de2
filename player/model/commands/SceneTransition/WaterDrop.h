#pragma once
// Ripples from the old scene into the new one.
#include "player/model/commands/SceneTransition/TransitionCommand.h"

namespace Corvanta::Player::Commands::SceneTransition {

class WaterDrop : public TransitionCommand {
 public:
  static void Describe(base::TypeBuilder<WaterDrop>& t) {
    t.Name("Corvanta.Player.Commands.SceneTransition.WaterDrop").Base<TransitionCommand>();
  }
};

}  // namespace Corvanta::Player::Commands::SceneTransition
