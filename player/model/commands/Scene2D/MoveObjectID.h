#pragma once
// Moves an object to an anchor of another object.
#include "player/model/commands/Scene2D/MoveObject.h"

namespace Corvanta::Player::Commands::Scene2D {

class MoveObjectID : public MoveObject {
 public:
  base::NullableString targetID;
  base::NullableString anchor;

  static void Describe(base::TypeBuilder<MoveObjectID>& t) {
    t.Name("Corvanta.Player.Commands.Scene2D.MoveObjectID").Base<MoveObject>();
    t.Field("targetID", &MoveObjectID::targetID);
    t.Field("anchor", &MoveObjectID::anchor);
  }
};

}  // namespace Corvanta::Player::Commands::Scene2D
