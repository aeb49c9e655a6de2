/*
 * Stores just the clip name inherited from PlayCommand; the registered type name sets it apart
 * from PlaySFX.
 */
#pragma once
// Plays a voice line.
#include "player/model/commands/Audio/PlayCommand.h"

namespace Corvanta::Player::Commands::Audio {

class PlayVoice : public PlayCommand {
 public:
  static void Describe(base::TypeBuilder<PlayVoice>& t) {
    t.Name("Corvanta.Player.Commands.Audio.PlayVoice").Base<PlayCommand>();
  }
};

}  // namespace Corvanta::Player::Commands::Audio
