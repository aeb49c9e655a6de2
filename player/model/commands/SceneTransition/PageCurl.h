#pragma once
// Turns the old scene away like a page.
#include "player/model/commands/SceneTransition/TransitionCommand.h"

namespace Corvanta::Player::Commands::SceneTransition {

class PageCurl : public TransitionCommand {
 public:
  static void Describe(base::TypeBuilder<PageCurl>& t) {
    t.Name("Corvanta.Player.Commands.SceneTransition.PageCurl").Base<TransitionCommand>();
  }
};

}  // namespace Corvanta::Player::Commands::SceneTransition
