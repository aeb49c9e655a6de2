#pragma once
// Makes an object a tap target that leads to nextID.
#include "player/model/commands/Command.h"

namespace Corvanta::Player::Commands::Scene2D {

class SetObjectClickable : public Command {
 public:
  base::NullableString objectID;
  base::NullableString nextID;

  static void Describe(base::TypeBuilder<SetObjectClickable>& t) {
    t.Name("Corvanta.Player.Commands.Scene2D.SetObjectClickable").Base<Command>();
    t.Field("objectID", &SetObjectClickable::objectID);
    t.Field("nextID", &SetObjectClickable::nextID);
  }
};

}  // namespace Corvanta::Player::Commands::Scene2D
