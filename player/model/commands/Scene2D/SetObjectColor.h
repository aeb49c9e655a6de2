/*
 * Carries the same colour fields as CameraColor, but aimed at one object id instead of a list of
 * layers.
 */
#pragma once
// Tints an object over time.
#include "player/model/commands/Command.h"

namespace Corvanta::Player::Commands::Scene2D {

class SetObjectColor : public Command {
 public:
  base::NullableString objectID;
  float r = 1;
  float g = 1;
  float b = 1;
  float saturation = 1;
  float time = 0;

  static void Describe(base::TypeBuilder<SetObjectColor>& t) {
    t.Name("Corvanta.Player.Commands.Scene2D.SetObjectColor").Base<Command>();
    // The quoted strings are the described field names, separate from the C++ members, so renaming
    // a member need not change them.
    t.Field("objectID", &SetObjectColor::objectID);
    t.Field("r", &SetObjectColor::r);
    t.Field("g", &SetObjectColor::g);
    t.Field("b", &SetObjectColor::b);
    t.Field("saturation", &SetObjectColor::saturation);
    t.Field("time", &SetObjectColor::time);
  }
};

}  // namespace Corvanta::Player::Commands::Scene2D
