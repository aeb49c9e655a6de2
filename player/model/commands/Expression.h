#pragma once
// At startTime, runs expression on the chapter variables, at most once per command object.
#include "player/model/commands/Command.h"

namespace Corvanta::Player::Commands {

class Expression : public Command {
 public:
  base::NullableString expression;

  static void Describe(base::TypeBuilder<Expression>& t) {
    t.Name("Corvanta.Player.Commands.Expression").Base<Command>();
    t.Field("expression", &Expression::expression);
  }
};

}  // namespace Corvanta::Player::Commands
