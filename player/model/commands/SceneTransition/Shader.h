/*
 * Selects the effect by a string, so a further shader transition needs no command class of its
 * own.
 */
#pragma once
// Runs the shader transition called name.
#include "player/model/commands/SceneTransition/TransitionCommand.h"

namespace Corvanta::Player::Commands::SceneTransition {

class Shader : public TransitionCommand {
 public:
  base::NullableString name;

  static void Describe(base::TypeBuilder<Shader>& t) {
    t.Name("Corvanta.Player.Commands.SceneTransition.Shader").Base<TransitionCommand>();
    t.Field("name", &Shader::name);
  }
};

}  // namespace Corvanta::Player::Commands::SceneTransition
