#pragma once
// Stops every voice (name is inherited and unused).
#include "player/model/commands/Audio/PlayCommand.h"

namespace Corvanta::Player::Commands::Audio {

class StopAllVoices : public PlayCommand {
 public:
  static void Describe(base::TypeBuilder<StopAllVoices>& t) {
    t.Name("Corvanta.Player.Commands.Audio.StopAllVoices").Base<PlayCommand>();
  }
};

}  // namespace Corvanta::Player::Commands::Audio
