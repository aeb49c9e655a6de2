/*
 * An interactive command whose one field of its own is the target chapter's id.
 */
#pragma once
// Continues in another chapter.
#include "player/model/commands/Command.h"

namespace Corvanta::Player::Commands::UI {

class JumpToChapter : public InteractiveCommand {
 public:
  // Starts null, so code that uses it has to allow for a missing target.
  base::NullableString chapterId;

  static void Describe(base::TypeBuilder<JumpToChapter>& t) {
    t.Name("Corvanta.Player.Commands.UI.JumpToChapter").Base<InteractiveCommand>();
    t.Field("chapterId", &JumpToChapter::chapterId);
  }
};

}  // namespace Corvanta::Player::Commands::UI
