#pragma once
// Shows a line in the text box, optionally without the typing effect.
#include "player/model/commands/Command.h"

namespace Corvanta::Player::Commands::UI {

class Text : public Command {
 public:
  base::NullableString speaker;
  base::NullableString text;
  bool disableTyping = false;

  static void Describe(base::TypeBuilder<Text>& t) {
    t.Name("Corvanta.Player.Commands.UI.Text").Base<Command>();
    t.Field("speaker", &Text::speaker);
    t.Field("text", &Text::text);
    t.Field("disableTyping", &Text::disableTyping);
  }
};

}  // namespace Corvanta::Player::Commands::UI
