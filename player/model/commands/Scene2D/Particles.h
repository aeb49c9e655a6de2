/*
 * Gathers the strings that pick the emitter and its layer with the numbers that place it.
 */
#pragma once
// Starts a particle emitter on a layer.
#include "player/model/commands/Command.h"

namespace Corvanta::Player::Commands::Scene2D {

class Particles : public Command {
 public:
  // The four strings can be null; the numbers below cannot, and hold their defaults until set.
  base::NullableString path;
  base::NullableString atlasPath;
  base::NullableString emitter;
  base::NullableString layer;
  float x = 0;
  float y = 0;
  // The one number here that starts at 1; the others start at 0.
  float scale = 1;
  float rotation = 0;

  static void Describe(base::TypeBuilder<Particles>& t) {
    t.Name("Corvanta.Player.Commands.Scene2D.Particles").Base<Command>();
    t.Field("path", &Particles::path);
    t.Field("atlasPath", &Particles::atlasPath);
    t.Field("emitter", &Particles::emitter);
    t.Field("layer", &Particles::layer);
    t.Field("x", &Particles::x);
    t.Field("y", &Particles::y);
    t.Field("scale", &Particles::scale);
    t.Field("rotation", &Particles::rotation);
  }
};

}  // namespace Corvanta::Player::Commands::Scene2D
