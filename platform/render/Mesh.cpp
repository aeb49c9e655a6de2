/*
 * Builds the shared index buffer and its submesh ranges, and computes bounds from the positions
 * when asked.
 */
#include "platform/render/Mesh.h"

namespace platform {

void Mesh::SetIndices(std::span<const std::uint16_t> values, MeshTopology topology, int submesh) {
  if (submesh < 0) return;
  if (static_cast<std::size_t>(submesh) >= subMeshes.size())
    subMeshes.resize(static_cast<std::size_t>(submesh) + 1);
  SubMesh& s = subMeshes[static_cast<std::size_t>(submesh)];
  s.topology = topology;
  // Read before the insert below, so the range begins at the first new index: with 6 indices
  // stored and 3 given, it starts at 6 and counts 3.
  s.indexStart = static_cast<std::uint32_t>(indices.size());
  s.indexCount = static_cast<std::uint32_t>(values.size());
  indices.insert(indices.end(), values.begin(), values.end());
}

bool Mesh::SetSubMeshRange(int submesh, std::uint32_t indexStart, std::uint32_t indexCount) {
  if (submesh < 0 || static_cast<std::size_t>(submesh) >= subMeshes.size()) return false;
  SubMesh& s = subMeshes[static_cast<std::size_t>(submesh)];
  s.indexStart = indexStart;
  s.indexCount = indexCount;
  return true;
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds = {};
    return;
  }
  // Starts at the first vertex, since starting from zero bounds would pull the origin into the
  // box.
  bounds = {vertices[0], {}};
  for (const Vector3& v : vertices) bounds.Encapsulate(v);
}

void Mesh::Clear() {
  vertices.clear();
  uv.clear();
  colors.clear();
  indices.clear();
  subMeshes.clear();
  bounds = {};
}

}  // namespace platform
