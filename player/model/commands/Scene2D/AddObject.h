#pragma once
// Adds an object made from a description; only when condition is empty or true.
#include "player/model/commands/Command.h"

namespace Corvanta::Player::Commands::Scene2D {

class AddObject : public Command {
 public:
  base::NullableString objectID;
  base::NullableString descriptionID;
  base::NullableString condition;

  static void Describe(base::TypeBuilder<AddObject>& t) {
    t.Name("Corvanta.Player.Commands.Scene2D.AddObject").Base<Command>();
    t.Field("objectID", &AddObject::objectID);
    t.Field("descriptionID", &AddObject::descriptionID);
    t.Field("condition", &AddObject::condition);
  }
};

}  // namespace Corvanta::Player::Commands::Scene2D
