#pragma once
// Plays an ambience loop, fading in over fadeTime.
#include "player/model/commands/Audio/PlayCommand.h"

namespace Corvanta::Player::Commands::Audio {

class PlayAmbient : public PlayCommand {
 public:
  float fadeTime = 0;

  static void Describe(base::TypeBuilder<PlayAmbient>& t) {
    t.Name("Corvanta.Player.Commands.Audio.PlayAmbient").Base<PlayCommand>();
    t.Field("fadeTime", &PlayAmbient::fadeTime);
  }
};

}  // namespace Corvanta::Player::Commands::Audio
