/*
 * Looks up skeleton parts by name and computes the geometry that attachments are drawn with.
 * Lookups report a miss as null or -1. A region attachment gets four corner positions and matching
 * texture coordinates, a mesh only texture coordinates, and both work without a region.
 */
#include "player/nodes/spine/SkeletonData.h"

#include <cmath>

namespace Corvanta::Player::Spine {

Attachment* Skin::Get(int slot, std::string_view name) const {
  auto s = attachments.find(slot);
  if (s == attachments.end()) return nullptr;
  auto a = s->second.find(std::string(name));
  return a == s->second.end() ? nullptr : a->second.get();
}

// With width 200, scale 1, original width 100, packed width 80 and offsetX 10, rsx is 2, so x runs
// from -100 + 20 = -80 to 80. Rotation and position are applied last, around the attachment's
// centre.
void RegionAttachment::UpdateOffsets() {
  float ow = region && region->originalWidth > 0 ? static_cast<float>(region->originalWidth) : width;
  float oh = region && region->originalHeight > 0 ? static_cast<float>(region->originalHeight) : height;
  float pw = region ? static_cast<float>(region->width) : ow;
  float ph = region ? static_cast<float>(region->height) : oh;
  float ox = region ? region->offsetX : 0, oy = region ? region->offsetY : 0;
  // The attachment's width × height stands for the original image; the packed part sits at
  // its offsets from the original's bottom-left corner.
  float rsx = ow != 0 ? width / ow * scaleX : 0;
  float rsy = oh != 0 ? height / oh * scaleY : 0;
  float x1 = -width / 2 * scaleX + ox * rsx;
  float y1 = -height / 2 * scaleY + oy * rsy;
  float x2 = x1 + pw * rsx;
  float y2 = y1 + ph * rsy;
  float r = rotation * 3.14159265358979323846f / 180.0f;
  float cs = std::cos(r), sn = std::sin(r);
  const float corners[8] = {x1, y1, x1, y2, x2, y2, x2, y1};
  for (int i = 0; i < 4; ++i) {
    float px = corners[i * 2], py = corners[i * 2 + 1];
    offset[i * 2] = cs * px - sn * py + x;
    offset[i * 2 + 1] = sn * px + cs * py + y;
  }
}

void RegionAttachment::UpdateUVs(float pageWidth, float pageHeight) {
  // Corners as points of the packed image, t running down.
  const float st[8] = {0, 1, 0, 0, 1, 0, 1, 1};
  for (int i = 0; i < 4; ++i) {
    if (region) {
      region->MapPacked(st[i * 2], st[i * 2 + 1], pageWidth, pageHeight, uvs[i * 2], uvs[i * 2 + 1]);
    } else {
      uvs[i * 2] = st[i * 2];
      uvs[i * 2 + 1] = st[i * 2 + 1];
    }
  }
}

void MeshAttachment::UpdateUVs(float pageWidth, float pageHeight) {
  uvs.resize(regionUVs.size());
  // Values are taken in pairs, so an odd one at the end is not mapped.
  for (size_t i = 0; i + 1 < regionUVs.size(); i += 2) {
    if (region) {
      region->MapOriginal(regionUVs[i], regionUVs[i + 1], pageWidth, pageHeight, uvs[i], uvs[i + 1]);
    } else {
      uvs[i] = regionUVs[i];
      uvs[i + 1] = regionUVs[i + 1];
    }
  }
}

int SkeletonData::FindBone(std::string_view name) const {
  for (const auto& b : bones) {
    if (b.name == name) return b.index;
  }
  return -1;
}

int SkeletonData::FindSlot(std::string_view name) const {
  for (const auto& s : slots) {
    if (s.name == name) return s.index;
  }
  return -1;
}

const Skin* SkeletonData::FindSkin(std::string_view name) const {
  for (const auto& s : skins) {
    if (s->name == name) return s.get();
  }
  return nullptr;
}

// The pointer refers to the element inside animations, so it must not outlive this data.
const Animation* SkeletonData::FindAnimation(std::string_view name) const {
  for (const auto& a : animations) {
    if (a.name == name) return &a;
  }
  return nullptr;
}

}  // namespace Corvanta::Player::Spine
