#pragma once
// Reveals the new scene through the mask texture at maskTexture (a path), with soft edges.
#include "player/model/commands/SceneTransition/TransitionCommand.h"

namespace Corvanta::Player::Commands::SceneTransition {

class Mask : public TransitionCommand {
 public:
  base::NullableString maskTexture;
  float soft = 0;

  static void Describe(base::TypeBuilder<Mask>& t) {
    t.Name("Corvanta.Player.Commands.SceneTransition.Mask").Base<TransitionCommand>();
    t.Field("maskTexture", &Mask::maskTexture);
    t.Field("soft", &Mask::soft);
  }
};

}  // namespace Corvanta::Player::Commands::SceneTransition
