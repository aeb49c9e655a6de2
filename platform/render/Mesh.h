#pragma once
// Geometry in an object's local space: positions, texture coordinates, optional vertex colours,
// one 16-bit index buffer shared by the submeshes, and explicit bounds.
//
// Each submesh is a range of the index buffer drawn as triangles (three indices each) or points
// (one each). SetSubMeshRange changes a range in place without allocating, so a mesh built once
// can draw a different number of its triangles each frame. Ranges and indices are checked when
// drawn: indices past the vertices and ranges past the buffer are not drawn (with a log line).
// `bounds` is what the renderers and the culling read; it is not updated by itself.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Math3D.h"
#include "platform/render/Bounds.h"
#include "platform/render/Color.h"

namespace platform {

enum class MeshTopology { Triangles, Points };

struct SubMesh {
  MeshTopology topology = MeshTopology::Triangles;
  std::uint32_t indexStart = 0;
  std::uint32_t indexCount = 0;
};

class Mesh {
 public:
  std::vector<Vector3> vertices;
  std::vector<Vector2> uv;       // one per vertex, or empty (all (0, 0))
  std::vector<Color> colors;     // one per vertex, or empty (all white)
  std::vector<std::uint16_t> indices;
  std::vector<SubMesh> subMeshes;
  Bounds bounds;

  int subMeshCount() const { return static_cast<int>(subMeshes.size()); }

  // Makes submesh `submesh` (growing the list with empty submeshes as needed) the given
  // indices, appended to the index buffer; the indices of the submesh it replaces stay in the
  // buffer unused. Meant for building; per-frame changes use SetSubMeshRange.
  void SetIndices(std::span<const std::uint16_t> values, MeshTopology topology, int submesh = 0);
  // Sets a submesh's range of the index buffer; false (nothing changes) for a submesh that does
  // not exist.
  bool SetSubMeshRange(int submesh, std::uint32_t indexStart, std::uint32_t indexCount);
  // Bounds of the positions (zero bounds for none).
  void RecalculateBounds();
  void Clear();
};

}  // namespace platform
