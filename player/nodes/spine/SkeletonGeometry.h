#pragma once
// What a renderer draws of a posed skeleton: world vertices, texture coordinates, colours and
// triangles of every visible attachment in draw order, grouped in batches of one slot each
// (with the atlas page, blend mode and colour it needs). Buffers are reused between builds:
// texture coordinates and triangles are only rewritten when the attachments drawn change.
#include <cstdint>
#include <vector>

#include "player/nodes/spine/Skeleton.h"

namespace Corvanta::Player::Spine {

struct DrawBatch {
  int slot = 0;
  int atlas = 0;
  int page = 0;
  BlendMode blend = BlendMode::Normal;
  Color color;  // skeleton × slot × attachment colour
  int firstVertex = 0, vertexCount = 0;
  int firstIndex = 0, indexCount = 0;  // indices count from the start of `positions`
};

// World positions of an attachment's vertices into out (2 floats per vertex).
void ComputeWorldVertices(const Skeleton& skeleton, const Slot& slot, const RegionAttachment& region, float* out);
void ComputeWorldVertices(const Skeleton& skeleton, const Slot& slot, const MeshAttachment& mesh, float* out);

class SkeletonGeometry {
 public:
  void Build(const Skeleton& skeleton);

  std::vector<float> positions;  // x, y per vertex
  std::vector<float> uvs;        // u, v per vertex (v down)
  std::vector<std::uint32_t> indices;
  std::vector<DrawBatch> batches;

  // Axis-aligned bounds of all vertices; false when there are none.
  bool Bounds(float& minX, float& minY, float& maxX, float& maxY) const;

 private:
  std::vector<const Attachment*> drawn_;  // the attachments of the last build, in order
};

}  // namespace Corvanta::Player::Spine
