/*
 * Computes what is drawn of a posed skeleton. Build first goes through the draw order, picks the
 * visible attachments, lays out one batch for each and compares them with drawn_, the list of the
 * previous build. A second pass over the batches writes world positions through
 * ComputeWorldVertices, and texture coordinates and indices only if that list changed. Bone world
 * transforms must be up to date beforehand, since they are read here and not computed.
 */
#include "player/nodes/spine/SkeletonGeometry.h"

#include <algorithm>

namespace Corvanta::Player::Spine {

void ComputeWorldVertices(const Skeleton& skeleton, const Slot& slot, const RegionAttachment& region, float* out) {
  const Bone& bone = skeleton.Bones()[slot.data->bone];
  for (int i = 0; i < 8; i += 2) {
    float x = region.offset[i], y = region.offset[i + 1];
    out[i] = bone.a * x + bone.b * y + bone.worldX;
    out[i + 1] = bone.c * x + bone.d * y + bone.worldY;
  }
}

void ComputeWorldVertices(const Skeleton& skeleton, const Slot& slot, const MeshAttachment& mesh, float* out) {
  const auto& bones = skeleton.Bones();
  // A deform counts only when its length matches this mesh. An empty one, or one sized for a mesh
  // of another length, leaves the vertices as stored.
  const float* deform = slot.deform.size() == static_cast<size_t>(mesh.deformLength) ? slot.deform.data() : nullptr;
  if (!mesh.Weighted()) {
    const Bone& bone = bones[slot.data->bone];
    const float* v = mesh.vertices.data();
    int n = mesh.vertexCount * 2;
    for (int i = 0; i < n; i += 2) {
      float x = v[i], y = v[i + 1];
      if (deform) {
        x += deform[i];
        y += deform[i + 1];
      }
      out[i] = bone.a * x + bone.b * y + bone.worldX;
      out[i + 1] = bone.c * x + bone.d * y + bone.worldY;
    }
    return;
  }
  const int* b = mesh.bones.data();
  const float* v = mesh.vertices.data();
  const Bone* bs = bones.data();
  size_t bi = 0, vi = 0;
  if (!deform) {
    for (int i = 0; i < mesh.vertexCount; ++i) {
      // b holds the count, then that many bone indices; v holds three floats per entry. The
      // results are summed by weight: a world x of 10 at weight 0.75 and 20 at 0.25 gives 12.5.
      int count = b[bi++];
      float wx = 0, wy = 0;
      for (int k = 0; k < count; ++k, vi += 3) {
        const Bone& bone = bs[b[bi++]];
        float x = v[vi], y = v[vi + 1], w = v[vi + 2];
        wx += (bone.a * x + bone.b * y + bone.worldX) * w;
        wy += (bone.c * x + bone.d * y + bone.worldY) * w;
      }
      out[i * 2] = wx;
      out[i * 2 + 1] = wy;
    }
    return;
  }
  size_t di = 0;
  for (int i = 0; i < mesh.vertexCount; ++i) {
    int count = b[bi++];
    float wx = 0, wy = 0;
    // A deform carries no weights, so di moves by 2 per bone entry where vi moves by 3.
    for (int k = 0; k < count; ++k, vi += 3, di += 2) {
      const Bone& bone = bs[b[bi++]];
      float x = v[vi] + deform[di], y = v[vi + 1] + deform[di + 1], w = v[vi + 2];
      wx += (bone.a * x + bone.b * y + bone.worldX) * w;
      wy += (bone.c * x + bone.d * y + bone.worldY) * w;
    }
    out[i * 2] = wx;
    out[i * 2 + 1] = wy;
  }
}

void SkeletonGeometry::Build(const Skeleton& skeleton) {
  // Two triangles over the corners in the order of offset. With first at 8 they become 8, 9, 10
  // and 10, 11, 8.
  static const std::uint32_t kQuad[6] = {0, 1, 2, 2, 3, 0};
  const auto& slots = skeleton.Slots();
  const auto& bones = skeleton.Bones();
  // Which attachments are drawn decides the layout; unchanged, only positions are redone.
  batches.clear();
  bool same = true;
  size_t drawnCount = 0;
  int vertices = 0;
  for (int index : skeleton.DrawOrder()) {
    const Slot& slot = slots[index];
    const Attachment* a = slot.attachment;
    if (!a || !bones[slot.data->bone].active) continue;
    Color c{skeleton.color.r * slot.color.r * a->color.r, skeleton.color.g * slot.color.g * a->color.g,
            skeleton.color.b * slot.color.b * a->color.b, skeleton.color.a * slot.color.a * a->color.a};
    // Fully transparent attachments are left out, so an alpha that falls to zero changes the list
    // and forces a full rewrite.
    if (c.a <= 0) continue;
    DrawBatch batch;
    batch.slot = index;
    batch.atlas = a->atlas;
    batch.page = a->region ? a->region->page : 0;
    batch.blend = slot.data->blend;
    batch.color = c;
    batch.firstVertex = vertices;
    if (a->type == AttachmentType::Region) {
      batch.vertexCount = 4;
      batch.indexCount = 6;
    } else {
      const auto& mesh = static_cast<const MeshAttachment&>(*a);
      batch.vertexCount = mesh.vertexCount;
      batch.indexCount = static_cast<int>(mesh.triangles.size());
    }
    batch.firstIndex = batches.empty() ? 0 : batches.back().firstIndex + batches.back().indexCount;
    vertices += batch.vertexCount;
    same = same && drawnCount < drawn_.size() && drawn_[drawnCount] == a;
    // At the first difference the stale tail is cut and the list regrows from there: with A, B, C
    // drawn last time and A, C now, it is cut to A and then becomes A, C.
    if (!same) drawn_.resize(drawnCount);
    if (!same) drawn_.push_back(a);
    ++drawnCount;
    batches.push_back(batch);
  }
  // Catches a list that only got shorter: A, B after A, B, C matches throughout the loop but not
  // in length.
  same = same && drawnCount == drawn_.size();
  drawn_.resize(drawnCount);
  positions.resize(static_cast<size_t>(vertices) * 2);
  if (!same) {
    uvs.clear();
    indices.clear();
  }
  for (const DrawBatch& batch : batches) {
    const Slot& slot = slots[batch.slot];
    const Attachment* a = slot.attachment;
    float* out = positions.data() + static_cast<size_t>(batch.firstVertex) * 2;
    const std::uint32_t first = static_cast<std::uint32_t>(batch.firstVertex);
    if (a->type == AttachmentType::Region) {
      const auto& region = static_cast<const RegionAttachment&>(*a);
      ComputeWorldVertices(skeleton, slot, region, out);
      if (!same) {
        uvs.insert(uvs.end(), region.uvs, region.uvs + 8);
        for (std::uint32_t q : kQuad) indices.push_back(first + q);
      }
    } else {
      const auto& mesh = static_cast<const MeshAttachment&>(*a);
      ComputeWorldVertices(skeleton, slot, mesh, out);
      if (!same) {
        uvs.insert(uvs.end(), mesh.uvs.begin(), mesh.uvs.end());
        for (std::uint32_t t : mesh.triangles) indices.push_back(first + t);
      }
    }
  }
}

bool SkeletonGeometry::Bounds(float& minX, float& minY, float& maxX, float& maxY) const {
  if (positions.empty()) {
    minX = minY = maxX = maxY = 0;
    return false;
  }
  minX = maxX = positions[0];
  minY = maxY = positions[1];
  for (size_t i = 2; i + 1 < positions.size(); i += 2) {
    minX = std::min(minX, positions[i]);
    maxX = std::max(maxX, positions[i]);
    minY = std::min(minY, positions[i + 1]);
    maxY = std::max(maxY, positions[i + 1]);
  }
  return true;
}

}  // namespace Corvanta::Player::Spine
