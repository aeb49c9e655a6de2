/*
 * Keeps a separate amount for each axis, with the layers concerned and a time.
 */
#pragma once
// Shakes the camera on the given layers.
#include "player/model/commands/Command.h"

namespace Corvanta::Player::Commands::Scene2D {

class ShakeCamera : public Command {
 public:
  base::NullableList<base::NullableString> layers;
  // Both amounts start at 0, so a shake along one axis sets just that one.
  float amountX = 0;
  float amountY = 0;
  float time = 0;

  static void Describe(base::TypeBuilder<ShakeCamera>& t) {
    t.Name("Corvanta.Player.Commands.Scene2D.ShakeCamera").Base<Command>();
    t.Field("layers", &ShakeCamera::layers);
    t.Field("amountX", &ShakeCamera::amountX);
    t.Field("amountY", &ShakeCamera::amountY);
    t.Field("time", &ShakeCamera::time);
  }
};

}  // namespace Corvanta::Player::Commands::Scene2D
