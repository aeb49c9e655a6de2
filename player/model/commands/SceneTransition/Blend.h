#pragma once
// Cross-blends the old scene into the new one.
#include "player/model/commands/SceneTransition/TransitionCommand.h"

namespace Corvanta::Player::Commands::SceneTransition {

class Blend : public TransitionCommand {
 public:
  static void Describe(base::TypeBuilder<Blend>& t) {
    t.Name("Corvanta.Player.Commands.SceneTransition.Blend").Base<TransitionCommand>();
  }
};

}  // namespace Corvanta::Player::Commands::SceneTransition
