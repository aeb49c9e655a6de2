/*
 * Adds no fields of its own: the inherited clip name is all it stores, under its own type name.
 */
#pragma once
// Plays a sound effect.
#include "player/model/commands/Audio/PlayCommand.h"

namespace Corvanta::Player::Commands::Audio {

class PlaySFX : public PlayCommand {
 public:
  static void Describe(base::TypeBuilder<PlaySFX>& t) {
    t.Name("Corvanta.Player.Commands.Audio.PlaySFX").Base<PlayCommand>();
  }
};

}  // namespace Corvanta::Player::Commands::Audio
