/*
 * Adds a colour to what TransitionCommand carries.
 */
#pragma once
// Fades through the colour (r, g, b).
#include "player/model/commands/SceneTransition/TransitionCommand.h"

namespace Corvanta::Player::Commands::SceneTransition {

class Fade : public TransitionCommand {
 public:
  // All three start at 0, so a Fade that sets none of them goes through black.
  float r = 0;
  float g = 0;
  float b = 0;

  static void Describe(base::TypeBuilder<Fade>& t) {
    t.Name("Corvanta.Player.Commands.SceneTransition.Fade").Base<TransitionCommand>();
    t.Field("r", &Fade::r);
    t.Field("g", &Fade::g);
    t.Field("b", &Fade::b);
  }
};

}  // namespace Corvanta::Player::Commands::SceneTransition
