#pragma once
// Legacy line of dialogue. It never reaches a module: CommandListConverter rewrites it into UI.Text plus UI.WaitInput.
#include "player/model/commands/Command.h"

namespace Corvanta::Player::Commands {

class Content : public MetaCommand {
 public:
  base::NullableString speaker;
  base::NullableString text;

  static void Describe(base::TypeBuilder<Content>& t) {
    t.Name("Corvanta.Player.Commands.Content").Base<MetaCommand>();
    t.Field("speaker", &Content::speaker);
    t.Field("text", &Content::text);
  }
};

}  // namespace Corvanta::Player::Commands
