#pragma once
// Plays background music, fading in over fadeTime.
#include "player/model/commands/Audio/PlayCommand.h"

namespace Corvanta::Player::Commands::Audio {

class PlayBGM : public PlayCommand {
 public:
  float fadeTime = 0;

  static void Describe(base::TypeBuilder<PlayBGM>& t) {
    t.Name("Corvanta.Player.Commands.Audio.PlayBGM").Base<PlayCommand>();
    t.Field("fadeTime", &PlayBGM::fadeTime);
  }
};

}  // namespace Corvanta::Player::Commands::Audio
