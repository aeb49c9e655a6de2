/*
 * Gives the destination in numbers, where MoveObjectID names another object instead.
 */
#pragma once
// Moves an object to (x, y) at scale.
#include "player/model/commands/Scene2D/MoveObject.h"

namespace Corvanta::Player::Commands::Scene2D {

class MoveObjectXY : public MoveObject {
 public:
  float x = 0;
  float y = 0;
  float scale = 1;

  static void Describe(base::TypeBuilder<MoveObjectXY>& t) {
    // objectID, time and easing belong to the description of MoveObject and are not listed again.
    t.Name("Corvanta.Player.Commands.Scene2D.MoveObjectXY").Base<MoveObject>();
    t.Field("x", &MoveObjectXY::x);
    t.Field("y", &MoveObjectXY::y);
    t.Field("scale", &MoveObjectXY::scale);
  }
};

}  // namespace Corvanta::Player::Commands::Scene2D
