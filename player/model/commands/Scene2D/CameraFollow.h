#pragma once
// Makes the camera follow an anchor of an object.
#include "player/model/commands/Command.h"

namespace Corvanta::Player::Commands::Scene2D {

class CameraFollow : public Command {
 public:
  base::NullableString targetID;
  base::NullableString anchor;
  float time = 0;

  static void Describe(base::TypeBuilder<CameraFollow>& t) {
    t.Name("Corvanta.Player.Commands.Scene2D.CameraFollow").Base<Command>();
    t.Field("targetID", &CameraFollow::targetID);
    t.Field("anchor", &CameraFollow::anchor);
    t.Field("time", &CameraFollow::time);
  }
};

}  // namespace Corvanta::Player::Commands::Scene2D
