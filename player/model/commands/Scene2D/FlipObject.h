/*
 * Carries nothing but the id of the object, so the command has no field for a direction or a
 * duration.
 */
#pragma once
// Mirrors an object.
#include "player/model/commands/Command.h"

namespace Corvanta::Player::Commands::Scene2D {

class FlipObject : public Command {
 public:
  base::NullableString objectID;

  static void Describe(base::TypeBuilder<FlipObject>& t) {
    t.Name("Corvanta.Player.Commands.Scene2D.FlipObject").Base<Command>();
    t.Field("objectID", &FlipObject::objectID);
  }
};

}  // namespace Corvanta::Player::Commands::Scene2D
