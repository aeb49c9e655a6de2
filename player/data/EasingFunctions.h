#pragma once
// The classic named easing equations in their (t, b, c, d) form: elapsed time, begin value,
// change and duration. Particle data names its curves with these names. Independent of the
// timeline's numbered Easing curves.
#include <optional>
#include <string>

namespace Corvanta::Player {

using EasingFunction = float (*)(float t, float b, float c, float d);

class EasingFunctions {
 public:
  // The function of that exact (case-sensitive) name; null or unknown names give "linear".
  static EasingFunction GetEasing(const std::optional<std::string>& name);
};

}  // namespace Corvanta::Player
