#pragma once
// Sets the left margin of the text box.
#include "player/model/commands/Command.h"

namespace Corvanta::Player::Commands::Experimental {

class TextBoxLeftMargin : public Command {
 public:
  float value = 0;

  static void Describe(base::TypeBuilder<TextBoxLeftMargin>& t) {
    t.Name("Corvanta.Player.Commands.Experimental.TextBoxLeftMargin").Base<Command>();
    t.Field("value", &TextBoxLeftMargin::value);
  }
};

}  // namespace Corvanta::Player::Commands::Experimental
