#pragma once
// Base of the scene transitions: runs over time seconds along the easing curve.
#include "player/model/Easing.h"
#include "player/model/commands/Command.h"

namespace Corvanta::Player::Commands::SceneTransition {

class TransitionCommand : public Command {
 public:
  float time = 0;
  Easing easing = Easing::Linear;

  static void Describe(base::TypeBuilder<TransitionCommand>& t) {
    t.Name("Corvanta.Player.Commands.SceneTransition.TransitionCommand").Base<Command>();
    t.Field("time", &TransitionCommand::time);
    t.Field("easing", &TransitionCommand::easing);
  }
};

}  // namespace Corvanta::Player::Commands::SceneTransition
