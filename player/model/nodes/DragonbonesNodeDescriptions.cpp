/*
 * Evaluates variant conditions against the story variables; the list check combines the results of
 * the single checks.
 */
#include "player/model/nodes/DragonbonesNodeDescriptions.h"

#include <algorithm>

namespace Corvanta::Player::Scene2DNodes {

bool DragonbonesCondition::Check(const base::OrderedMap<std::string, base::NullableString>& variables) const {
  bool matches = false;
  if (name) {
    if (const base::NullableString* value = variables.Find(*name); value && *value && values)
      matches = std::find(values->begin(), values->end(), **value) != values->end();
  }
  // An absent variable leaves matches false, so it fails with negative unset and passes with it
  // set (false != true).
  return matches != negative;
}

bool DragonbonesConditions::Check(const base::OrderedMap<std::string, base::NullableString>& variables) const {
  if (!conditions) return true;
  // Null entries are skipped, so they never block a pass.
  for (const auto& c : *conditions)
    if (c && !c->Check(variables)) return false;
  return true;
}

}  // namespace Corvanta::Player::Scene2DNodes
