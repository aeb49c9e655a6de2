#pragma once
// Skeleton data: the stateless description of a skeleton read from its JSON text (bones,
// slots, skins with their attachments, constraints, animations). Skeletons (Skeleton.h) are
// posed instances of it; many share one data object.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "player/nodes/spine/Animation.h"
#include "player/nodes/spine/SpineAtlas.h"

namespace Corvanta::Player::Spine {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

// Which parts of the parent's world transform a bone takes on (translation always).
enum class Inherit { Normal, OnlyTranslation, NoRotationOrReflection, NoScale, NoScaleOrReflection };

struct BoneData {
  int index = 0;
  std::string name;
  int parent = -1;
  float length = 0;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
  Inherit inherit = Inherit::Normal;
  bool skinRequired = false;
};

enum class BlendMode { Normal, Additive, Multiply, Screen };

struct SlotData {
  int index = 0;
  std::string name;
  int bone = 0;
  Color color;
  bool hasDark = false;
  Color dark{0, 0, 0, 1};
  std::string attachmentName;  // empty: none in the setup pose
  BlendMode blend = BlendMode::Normal;
};

enum class AttachmentType { Region, Mesh };

struct Attachment {
  virtual ~Attachment() = default;
  AttachmentType type = AttachmentType::Region;
  std::string name;
  std::string path;  // region name in the atlas
  Color color;
  const AtlasRegion* region = nullptr;
  int atlas = 0;  // index into SkeletonData::atlases of the region's atlas
};

struct RegionAttachment : Attachment {
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 32, height = 32;
  float offset[8] = {};  // corners in the bone's space: bottom-left, top-left, top-right, bottom-right
  float uvs[8] = {};     // texture coordinates of the same corners, v down

  // From the region and the placement; uvs need the page size.
  void UpdateOffsets();
  void UpdateUVs(float pageWidth, float pageHeight);
};

struct MeshAttachment : Attachment {
  // Unweighted: vertices holds x, y per vertex in the slot bone's space and bones is empty.
  // Weighted: for each vertex, bones holds a count n then n bone indices, and vertices holds
  // x, y, weight per bone entry (positions in that bone's space).
  std::vector<int> bones;
  std::vector<float> vertices;
  int vertexCount = 0;
  int deformLength = 0;  // floats a deform key holds: 2 per vertex, or 2 per bone entry
  std::vector<float> regionUVs;  // 0..1 over the original image, v down
  std::vector<float> uvs;        // over the page
  std::vector<std::uint32_t> triangles;
  int hullLength = 0;
  float width = 0, height = 0;
  // The attachment whose deform keys this one follows: itself, or a linked mesh's parent.
  const MeshAttachment* timelineAttachment = this;

  bool Weighted() const { return !bones.empty(); }
  void UpdateUVs(float pageWidth, float pageHeight);
};

struct Skin {
  std::string name;
  // slot index -> attachment name -> attachment
  std::map<int, std::unordered_map<std::string, std::shared_ptr<Attachment>>> attachments;
  std::vector<int> bones;  // skin-required bones this skin enables
  std::vector<int> ikConstraints;
  std::vector<int> transformConstraints;

  Attachment* Get(int slot, std::string_view name) const;
};

struct IkConstraintData {
  std::string name;
  int order = 0;
  bool skinRequired = false;
  std::vector<int> bones;  // one, or a parent and its child
  int target = 0;
  float mix = 1;
  int bendDirection = 1;
  bool compress = false, stretch = false, uniform = false;
};

struct TransformConstraintData {
  std::string name;
  int order = 0;
  bool skinRequired = false;
  std::vector<int> bones;
  int target = 0;
  float mixRotate = 1, mixX = 1, mixY = 1, mixScaleX = 1, mixScaleY = 1, mixShearY = 1;
  float offsetRotation = 0, offsetX = 0, offsetY = 0, offsetScaleX = 0, offsetScaleY = 0, offsetShearY = 0;
  bool relative = false, local = false;
};

class SkeletonData {
 public:
  std::string version;  // "3.8.99", "4.1.24", ...
  float x = 0, y = 0, width = 0, height = 0;
  std::vector<BoneData> bones;  // parents before children
  std::vector<SlotData> slots;  // setup draw order
  std::vector<std::unique_ptr<Skin>> skins;
  const Skin* defaultSkin = nullptr;
  std::vector<IkConstraintData> ikConstraints;
  std::vector<TransformConstraintData> transformConstraints;
  std::vector<Animation> animations;
  // The atlases the data draws from (regions of the attachments point into them).
  std::vector<std::shared_ptr<const Atlas>> atlases;

  int FindBone(std::string_view name) const;
  int FindSlot(std::string_view name) const;
  const Skin* FindSkin(std::string_view name) const;
  const Animation* FindAnimation(std::string_view name) const;
};

}  // namespace Corvanta::Player::Spine
