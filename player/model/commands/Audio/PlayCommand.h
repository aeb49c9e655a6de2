#pragma once
// Base of the audio commands: name is the clip.
#include "player/model/commands/Command.h"

namespace Corvanta::Player::Commands::Audio {

class PlayCommand : public Command {
 public:
  base::NullableString name;

  static void Describe(base::TypeBuilder<PlayCommand>& t) {
    t.Name("Corvanta.Player.Commands.Audio.PlayCommand").Base<Command>().Abstract();
    t.Field("name", &PlayCommand::name);
  }
};

}  // namespace Corvanta::Player::Commands::Audio
