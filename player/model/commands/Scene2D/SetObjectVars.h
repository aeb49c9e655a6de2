/*
 * Pairs an object id with a map from variable names to string values.
 */
#pragma once
// Sets variables of an object.
#include "player/model/commands/Command.h"

namespace Corvanta::Player::Commands::Scene2D {

class SetObjectVars : public Command {
 public:
  base::NullableString objectID;
  // Starts as an empty map, not as null. A value inside it can be null, but a key, being a
  // std::string, cannot.
  base::NullableDict<std::string, base::NullableString> variables = base::OrderedMap<std::string, base::NullableString>{};

  static void Describe(base::TypeBuilder<SetObjectVars>& t) {
    t.Name("Corvanta.Player.Commands.Scene2D.SetObjectVars").Base<Command>();
    t.Field("objectID", &SetObjectVars::objectID);
    t.Field("variables", &SetObjectVars::variables);
  }
};

}  // namespace Corvanta::Player::Commands::Scene2D
