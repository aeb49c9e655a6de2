#pragma once
// A component of the player scene with one process-wide sorted set of strings, created empty
// when first used. Nothing in the engine reads or fills it; it is kept because the player scene
// has always carried it.
#include <set>
#include <string>

#include "platform/core/Component.h"

namespace Corvanta::Player {

class Platform : public platform::Component {
 public:
  static std::set<std::string>& Names();
  static void ResetNames() { Names().clear(); }
};

}  // namespace Corvanta::Player
