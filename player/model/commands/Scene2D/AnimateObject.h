/*
 * Describes one animation request as plain data: which object, which animation and a time.
 */
#pragma once
// Plays an animation of an object.
#include "player/model/commands/Command.h"

namespace Corvanta::Player::Commands::Scene2D {

class AnimateObject : public Command {
 public:
  base::NullableString objectID;
  base::NullableString animation;
  float time = 0;

  static void Describe(base::TypeBuilder<AnimateObject>& t) {
    // Naming Command as the base keeps id and startTime out of the list below.
    t.Name("Corvanta.Player.Commands.Scene2D.AnimateObject").Base<Command>();
    t.Field("objectID", &AnimateObject::objectID);
    t.Field("animation", &AnimateObject::animation);
    t.Field("time", &AnimateObject::time);
  }
};

}  // namespace Corvanta::Player::Commands::Scene2D
