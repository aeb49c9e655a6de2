/*
 * Rewrites the two older fade types in place, so a second call changes nothing.
 */
#include "player/model/commands/Scene2D/ObjectTransition.h"

namespace Corvanta::Player::Commands::Scene2D {

std::shared_ptr<Command> ObjectTransition::LegacyFix() {
  if (type == Type::FadeOut) {
    type = Type::Fade;
    outTransition = true;
  } else if (type == Type::FadeIn) {
    type = Type::Fade;
  }
  // Needs an object owned by a shared_ptr; otherwise shared_from_this throws std::bad_weak_ptr.
  return shared_from_this();
}

}  // namespace Corvanta::Player::Commands::Scene2D
