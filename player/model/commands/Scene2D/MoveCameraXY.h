/*
 * Adds a destination given in numbers to the time and easing of MoveCamera.
 */
#pragma once
// Moves the camera to (x, y) at scale.
#include "player/model/commands/Scene2D/MoveCamera.h"

namespace Corvanta::Player::Commands::Scene2D {

class MoveCameraXY : public MoveCamera {
 public:
  float x = 0;
  float y = 0;
  // Starts at 1 while x and y start at 0, the same defaults as in MoveObjectXY.
  float scale = 1;

  static void Describe(base::TypeBuilder<MoveCameraXY>& t) {
    t.Name("Corvanta.Player.Commands.Scene2D.MoveCameraXY").Base<MoveCamera>();
    t.Field("x", &MoveCameraXY::x);
    t.Field("y", &MoveCameraXY::y);
    t.Field("scale", &MoveCameraXY::scale);
  }
};

}  // namespace Corvanta::Player::Commands::Scene2D
