/*
 * Builds the shared set inside Names(), so even static initialisers can use it.
 */
#include "player/engine/Platform.h"

namespace Corvanta::Player {

std::set<std::string>& Platform::Names() {
  static std::set<std::string> names;
  return names;
}

}  // namespace Corvanta::Player
