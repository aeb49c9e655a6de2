#pragma once
// At startTime, evaluates condition and jumps to nextID when true, else to elseID. Ends a timeline segment.
#include "player/model/commands/Command.h"

namespace Corvanta::Player::Commands {

class Condition : public Command {
 public:
  base::NullableString condition;
  base::NullableString nextID;
  base::NullableString elseID;

  static void Describe(base::TypeBuilder<Condition>& t) {
    t.Name("Corvanta.Player.Commands.Condition").Base<Command>();
    t.Field("condition", &Condition::condition);
    t.Field("nextID", &Condition::nextID);
    t.Field("elseID", &Condition::elseID);
  }
};

}  // namespace Corvanta::Player::Commands
