#pragma once
// Stops the ambience, fading out over fadeTime.
#include "player/model/commands/Command.h"

namespace Corvanta::Player::Commands::Audio {

class StopAmbient : public Command {
 public:
  float fadeTime = 0;

  static void Describe(base::TypeBuilder<StopAmbient>& t) {
    t.Name("Corvanta.Player.Commands.Audio.StopAmbient").Base<Command>();
    t.Field("fadeTime", &StopAmbient::fadeTime);
  }
};

}  // namespace Corvanta::Player::Commands::Audio
