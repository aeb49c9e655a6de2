#pragma once
// Stops the background music, fading out over fadeTime.
#include "player/model/commands/Command.h"

namespace Corvanta::Player::Commands::Audio {

class StopBGM : public Command {
 public:
  float fadeTime = 0;

  static void Describe(base::TypeBuilder<StopBGM>& t) {
    t.Name("Corvanta.Player.Commands.Audio.StopBGM").Base<Command>();
    t.Field("fadeTime", &StopBGM::fadeTime);
  }
};

}  // namespace Corvanta::Player::Commands::Audio
