#pragma once
// Zooms from the old scene into the new one.
#include "player/model/commands/SceneTransition/TransitionCommand.h"

namespace Corvanta::Player::Commands::SceneTransition {

class Zoom : public TransitionCommand {
 public:
  static void Describe(base::TypeBuilder<Zoom>& t) {
    t.Name("Corvanta.Player.Commands.SceneTransition.Zoom").Base<TransitionCommand>();
  }
};

}  // namespace Corvanta::Player::Commands::SceneTransition
