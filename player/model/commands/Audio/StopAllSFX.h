#pragma once
// Stops every sound effect (name is inherited and unused).
#include "player/model/commands/Audio/PlayCommand.h"

namespace Corvanta::Player::Commands::Audio {

class StopAllSFX : public PlayCommand {
 public:
  static void Describe(base::TypeBuilder<StopAllSFX>& t) {
    t.Name("Corvanta.Player.Commands.Audio.StopAllSFX").Base<PlayCommand>();
  }
};

}  // namespace Corvanta::Player::Commands::Audio
