/*
 * Carries the colour values, the layers they apply to and a time as plain data.
 */
#pragma once
// Tints the given layers over time.
#include "player/model/commands/Command.h"

namespace Corvanta::Player::Commands::Scene2D {

class CameraColor : public Command {
 public:
  base::NullableList<base::NullableString> layers;
  // These three and saturation start at 1, whereas the r, g and b of SceneTransition::Fade start
  // at 0.
  float r = 1;
  float g = 1;
  float b = 1;
  float saturation = 1;
  float time = 0;

  static void Describe(base::TypeBuilder<CameraColor>& t) {
    t.Name("Corvanta.Player.Commands.Scene2D.CameraColor").Base<Command>();
    t.Field("layers", &CameraColor::layers);
    t.Field("r", &CameraColor::r);
    t.Field("g", &CameraColor::g);
    t.Field("b", &CameraColor::b);
    t.Field("saturation", &CameraColor::saturation);
    t.Field("time", &CameraColor::time);
  }
};

}  // namespace Corvanta::Player::Commands::Scene2D
