#pragma once
// A four-vertex quad mesh of a given size around a pivot, with a texture rectangle. The video
// node and the transition imposters draw with it.
#include <memory>

#include "platform/core/Math3D.h"
#include "platform/render/Mesh.h"

namespace Corvanta::Player::Scene2DNodes {

class QuadMeshBuilder {
 public:
  // Vertices (−p.x·w, −p.y·h), ((1 − p.x)·w, −p.y·h), (−p.x·w, (1 − p.y)·h),
  // ((1 − p.x)·w, (1 − p.y)·h) at z 0, texture coordinates from uvMin to uvMax in the same
  // order, triangles (0, 2, 1) and (2, 3, 1); bounds around the four corners.
  static std::shared_ptr<platform::Mesh> BuildQuad(float width, float height, platform::Vector2 pivot,
                                                   platform::Vector2 uvMin = {0, 0}, platform::Vector2 uvMax = {1, 1});
};

}  // namespace Corvanta::Player::Scene2DNodes
