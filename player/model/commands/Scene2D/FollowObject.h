/*
 * Links two objects by id, with the anchor given as a string and a time beside them.
 */
#pragma once
// Makes an object follow an anchor of another object.
#include "player/model/commands/Command.h"

namespace Corvanta::Player::Commands::Scene2D {

class FollowObject : public Command {
 public:
  // objectID is the one that moves and targetID the one it follows; swapping them reverses the
  // link.
  base::NullableString objectID;
  base::NullableString targetID;
  base::NullableString anchor;
  float time = 0;

  static void Describe(base::TypeBuilder<FollowObject>& t) {
    t.Name("Corvanta.Player.Commands.Scene2D.FollowObject").Base<Command>();
    t.Field("objectID", &FollowObject::objectID);
    t.Field("targetID", &FollowObject::targetID);
    t.Field("anchor", &FollowObject::anchor);
    t.Field("time", &FollowObject::time);
  }
};

}  // namespace Corvanta::Player::Commands::Scene2D
