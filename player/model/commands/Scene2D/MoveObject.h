/*
 * Holds what the object moves share, so that a derived class adds only its destination.
 */
#pragma once
// Base of the object moves.
#include "player/model/Easing.h"
#include "player/model/commands/Command.h"

namespace Corvanta::Player::Commands::Scene2D {

class MoveObject : public Command {
 public:
  base::NullableString objectID;
  float time = 0;
  Easing easing = Easing::Linear;

  static void Describe(base::TypeBuilder<MoveObject>& t) {
    // Abstract in the registry because this class has no destination; MoveObjectXY and
    // MoveObjectID supply one.
    t.Name("Corvanta.Player.Commands.Scene2D.MoveObject").Base<Command>().Abstract();
    t.Field("objectID", &MoveObject::objectID);
    t.Field("time", &MoveObject::time);
    t.Field("easing", &MoveObject::easing);
  }
};

}  // namespace Corvanta::Player::Commands::Scene2D
