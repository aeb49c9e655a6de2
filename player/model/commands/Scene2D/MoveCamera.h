/*
 * Holds the time and easing that the camera moves have in common.
 */
#pragma once
// Base of the camera moves.
#include "player/model/Easing.h"
#include "player/model/commands/Command.h"

namespace Corvanta::Player::Commands::Scene2D {

class MoveCamera : public Command {
 public:
  float time = 0;
  Easing easing = Easing::Linear;

  static void Describe(base::TypeBuilder<MoveCamera>& t) {
    // Abstract applies to the description only; the C++ class has no pure virtual function and can
    // still be constructed.
    t.Name("Corvanta.Player.Commands.Scene2D.MoveCamera").Base<Command>().Abstract();
    t.Field("time", &MoveCamera::time);
    t.Field("easing", &MoveCamera::easing);
  }
};

}  // namespace Corvanta::Player::Commands::Scene2D
