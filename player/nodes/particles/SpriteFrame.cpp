/*
 * Turns an atlas frame record into ready quad corners, texel coordinates and pivot offsets.
 */
#include "player/nodes/particles/SpriteFrame.h"

namespace Corvanta::Player::Particles {

SpriteFrame SpriteFrame::FromAtlas(const Frame& frame, float ax, float ay) {
  SpriteFrame s;
  const float w = frame.spriteSourceSize.w;
  const float h = frame.spriteSourceSize.h;
  // With w = 100, pivot.x = 0.5 and ax = 0.5, px is 50 and the quad spans -50 to 50; with ax = 0
  // it spans 0 to 100.
  const float px = w * (frame.pivot.x - 0.5f + ax);
  const float py = h * (frame.pivot.y - 0.5f + ay);
  s.corners = {Vec2{-px, h - py}, Vec2{w - px, h - py}, Vec2{w - px, -py}, Vec2{-px, -py}};

  const float x = frame.frame.x, y = frame.frame.y, fw = frame.frame.w, fh = frame.frame.h;
  if (frame.rotated) {
    // The same four texels moved on by one corner, which is a quarter turn.
    s.uvs = {Vec2{x + fw, y + fh}, Vec2{x + fw, y}, Vec2{x, y}, Vec2{x, y + fh}};
  } else {
    s.uvs = {Vec2{x, y + fh}, Vec2{x + fw, y + fh}, Vec2{x + fw, y}, Vec2{x, y}};
  }
  s.sizeAndPivot = {w / 2, h / 2, w / 2 - px, h / 2 - py};
  s.frameRect = {fw, fh, x, y};
  s.rotated = frame.rotated;
  return s;
}

}  // namespace Corvanta::Player::Particles
