#pragma once
// Moves the camera to an anchor of an object, at scale.
#include "player/model/commands/Scene2D/MoveCameraID.h"

namespace Corvanta::Player::Commands::Scene2D {

class MoveCameraIDS : public MoveCameraID {
 public:
  float scale = 1;

  static void Describe(base::TypeBuilder<MoveCameraIDS>& t) {
    t.Name("Corvanta.Player.Commands.Scene2D.MoveCameraIDS").Base<MoveCameraID>();
    t.Field("scale", &MoveCameraIDS::scale);
  }
};

}  // namespace Corvanta::Player::Commands::Scene2D
