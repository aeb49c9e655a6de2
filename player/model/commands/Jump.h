#pragma once
// At startTime, jumps to nextID (a state id or a command id). Ends a timeline segment.
#include "player/model/commands/Command.h"

namespace Corvanta::Player::Commands {

class Jump : public Command {
 public:
  base::NullableString nextID;

  static void Describe(base::TypeBuilder<Jump>& t) {
    t.Name("Corvanta.Player.Commands.Jump").Base<Command>();
    t.Field("nextID", &Jump::nextID);
  }
};

}  // namespace Corvanta::Player::Commands
