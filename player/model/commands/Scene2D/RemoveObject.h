/*
 * Names the object by id and has no time field; a gradual exit is expressed with ObjectTransition
 * and its outTransition flag.
 */
#pragma once
// Removes an object.
#include "player/model/commands/Command.h"

namespace Corvanta::Player::Commands::Scene2D {

class RemoveObject : public Command {
 public:
  base::NullableString objectID;

  static void Describe(base::TypeBuilder<RemoveObject>& t) {
    t.Name("Corvanta.Player.Commands.Scene2D.RemoveObject").Base<Command>();
    t.Field("objectID", &RemoveObject::objectID);
  }
};

}  // namespace Corvanta::Player::Commands::Scene2D
