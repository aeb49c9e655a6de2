#pragma once
// Moves the camera to an anchor of an object.
#include "player/model/commands/Scene2D/MoveCamera.h"

namespace Corvanta::Player::Commands::Scene2D {

class MoveCameraID : public MoveCamera {
 public:
  base::NullableString targetID;
  base::NullableString anchor;

  static void Describe(base::TypeBuilder<MoveCameraID>& t) {
    t.Name("Corvanta.Player.Commands.Scene2D.MoveCameraID").Base<MoveCamera>();
    t.Field("targetID", &MoveCameraID::targetID);
    t.Field("anchor", &MoveCameraID::anchor);
  }
};

}  // namespace Corvanta::Player::Commands::Scene2D
