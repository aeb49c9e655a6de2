/*
 * Declares the command, the numbers behind its effect types and the table that gives those numbers
 * their names.
 */
#pragma once
// Shows or hides an object with a transition effect. FadeIn and FadeOut are older spellings:
// LegacyFix turns them into Fade (with outTransition for FadeOut) before play.
#include <cstdint>

#include "player/model/commands/Command.h"

namespace Corvanta::Player::Commands::Scene2D {

class ObjectTransition : public Command, public LegacyCommand {
 public:
  enum class Type : std::int32_t {
    FadeIn = 0,
    FadeOut = 1,
    Fade = 2,
    Blur = 3,
    Flip = 4,
    PopBottom = 5,
    PopLeft = 6,
    PopRight = 7,
    WipeBottom = 8,
    WipeLeft = 9,
    WipeRight = 10,
  };

  base::NullableString objectID;
  float time = 0;
  // Already the newer form, so a default-constructed command passes through LegacyFix unchanged.
  Type type = Type::Fade;
  bool outTransition = false;

  // Changes this object and returns it: FadeOut (1) becomes Fade (2) with outTransition true, and
  // FadeIn (0) becomes Fade with the flag left as it was.
  std::shared_ptr<Command> LegacyFix() override;

  static void Describe(base::TypeBuilder<ObjectTransition>& t) {
    t.Name("Corvanta.Player.Commands.Scene2D.ObjectTransition").Base<Command>();
    t.Field("objectID", &ObjectTransition::objectID)
        .Field("time", &ObjectTransition::time)
        .Field("type", &ObjectTransition::type)
        .Field("outTransition", &ObjectTransition::outTransition);
  }
};

// Repeats the enum by hand, so a type added there needs its name and number here too.
inline constexpr base::EnumEntry kObjectTransitionTypeNames[] = {
    {"FadeIn", 0},    {"FadeOut", 1},    {"Fade", 2},       {"Blur", 3},
    {"Flip", 4},      {"PopBottom", 5},  {"PopLeft", 6},    {"PopRight", 7},
    {"WipeBottom", 8}, {"WipeLeft", 9},  {"WipeRight", 10},
};
// The argument only selects this overload and its value is not read; standing in the enum's
// namespace lets argument-dependent lookup find the function.
constexpr base::EnumTable DescribeEnum(ObjectTransition::Type) {
  return {"Corvanta.Player.Commands.Scene2D.ObjectTransition+Type", kObjectTransitionTypeNames};
}

}  // namespace Corvanta::Player::Commands::Scene2D
