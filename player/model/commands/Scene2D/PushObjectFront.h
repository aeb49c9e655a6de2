#pragma once
// Draws an object in front of the others of its layer.
#include "player/model/commands/Command.h"

namespace Corvanta::Player::Commands::Scene2D {

class PushObjectFront : public Command {
 public:
  base::NullableString objectID;

  static void Describe(base::TypeBuilder<PushObjectFront>& t) {
    t.Name("Corvanta.Player.Commands.Scene2D.PushObjectFront").Base<Command>();
    t.Field("objectID", &PushObjectFront::objectID);
  }
};

}  // namespace Corvanta::Player::Commands::Scene2D
