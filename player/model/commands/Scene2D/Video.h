/*
 * Names the video by path and the layer by string, with no field for a duration, a size or
 * looping.
 */
#pragma once
// Plays a video on a layer.
#include "player/model/commands/Command.h"

namespace Corvanta::Player::Commands::Scene2D {

class Video : public Command {
 public:
  base::NullableString path;
  base::NullableString layer;

  static void Describe(base::TypeBuilder<Video>& t) {
    t.Name("Corvanta.Player.Commands.Scene2D.Video").Base<Command>();
    t.Field("path", &Video::path);
    t.Field("layer", &Video::layer);
  }
};

}  // namespace Corvanta::Player::Commands::Scene2D
