/*
 * Places four corners so that the pivot falls on the origin, then joins them into two triangles
 * that share the edge between corners 1 and 2.
 */
#include "player/nodes/QuadMeshBuilder.h"

#include <cstdint>

namespace Corvanta::Player::Scene2DNodes {

std::shared_ptr<platform::Mesh> QuadMeshBuilder::BuildQuad(float w, float h, platform::Vector2 p, platform::Vector2 uvMin,
                                                           platform::Vector2 uvMax) {
  auto mesh = std::make_shared<platform::Mesh>();
  // With w = 4, h = 2 and p = (0.5, 0.5) the corners are (-2, -1), (2, -1), (-2, 1) and (2, 1).
  mesh->vertices = {{-p.x * w, -p.y * h, 0},
                    {(1 - p.x) * w, -p.y * h, 0},
                    {-p.x * w, (1 - p.y) * h, 0},
                    {(1 - p.x) * w, (1 - p.y) * h, 0}};
  mesh->uv = {{uvMin.x, uvMin.y}, {uvMax.x, uvMin.y}, {uvMin.x, uvMax.y}, {uvMax.x, uvMax.y}};
  // For positive sizes both triangles wind clockwise with y up; a different vertex order needs new
  // indices and texture coordinates.
  const std::uint16_t triangles[] = {0, 2, 1, 2, 3, 1};
  mesh->SetIndices(triangles, platform::MeshTopology::Triangles);
  mesh->RecalculateBounds();
  return mesh;
}

}  // namespace Corvanta::Player::Scene2DNodes
