#pragma once
// A placement of the camera or of an object: a position in scene units and a uniform scale.
// The camera's (x, y, s) shows the view zoomed by s with the scene point
// (x + SceneWidth / 2, y + SceneHeight / 2) at its centre; (0, 0, 1) is the scene as designed.
namespace Corvanta::Player::Scene2D {

struct Placement {
  float x = 0;
  float y = 0;
  float scale = 1;
  bool operator==(const Placement&) const = default;
};

}  // namespace Corvanta::Player::Scene2D
