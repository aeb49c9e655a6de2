#pragma once
// A posed instance of skeleton data: bones with their local pose (what animations write), the
// applied pose (after constraints) and world transforms; slots with colour, attachment and
// deform; the draw order; the current skin. UpdateWorldTransform computes the world
// transforms, running the IK and transform constraints in their order.
#include <memory>
#include <string>
#include <vector>

#include "player/nodes/spine/SkeletonData.h"

namespace Corvanta::Player::Spine {

struct Bone {
  const BoneData* data = nullptr;
  // Local pose.
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
  // Applied pose: the local pose after constraints.
  float ax = 0, ay = 0, arotation = 0, ascaleX = 1, ascaleY = 1, ashearX = 0, ashearY = 0;
  // World transform: [a b; c d] and the origin.
  float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
  bool active = true;

  void SetToSetupPose();
  float WorldRotationX() const;  // degrees of the world x axis
  // A point of the bone's space in world space and back.
  void LocalToWorld(float lx, float ly, float& wx, float& wy) const;
  void WorldToLocal(float wx, float wy, float& lx, float& ly) const;
};

struct Slot {
  const SlotData* data = nullptr;
  Color color;
  Color dark;
  const Attachment* attachment = nullptr;
  std::vector<float> deform;  // offsets of the attachment's vertices; empty: none

  // Clears the deform when the new attachment does not take the old one's deform keys.
  void SetAttachment(const Attachment* a);
};

class Skeleton {
 public:
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);

  const SkeletonData& Data() const { return *data_; }
  const std::shared_ptr<const SkeletonData>& DataPtr() const { return data_; }
  std::vector<Bone>& Bones() { return bones_; }
  const std::vector<Bone>& Bones() const { return bones_; }
  std::vector<Slot>& Slots() { return slots_; }
  const std::vector<Slot>& Slots() const { return slots_; }
  std::vector<int>& DrawOrder() { return drawOrder_; }
  const std::vector<int>& DrawOrder() const { return drawOrder_; }

  void UpdateWorldTransform();
  void SetToSetupPose();
  void SetBonesToSetupPose();
  void SetSlotsToSetupPose();
  void SetSlotToSetupPose(int slot);

  // Sets the skin by name; an empty name means no skin (the default skin only). Throws
  // std::invalid_argument when the data has no such skin.
  void SetSkin(const std::string& name);
  void SetSkin(const Skin* skin);
  const Skin* GetSkin() const { return skin_; }
  // From the current skin, then the default skin; null when neither has it.
  const Attachment* GetAttachment(int slot, const std::string& name) const;

  // Skeleton placement and tint.
  float x = 0, y = 0, scaleX = 1, scaleY = 1;
  Color color;

 private:
  void UpdateBone(int index);
  // The matrix a bone's local transform is multiplied by: its parent's, less what the bone
  // does not inherit.
  void ParentMatrix(const Bone& bone, float& pa, float& pb, float& pc, float& pd) const;
  void ApplyIk(const IkConstraintData& ik);
  void ApplyTransform(const TransformConstraintData& tc);
  // Applied local pose of a bone from its world transform (after a world-space change).
  void UpdateAppliedFromWorld(Bone& bone);
  void UpdateActive();
  void SortConstraints();

  std::shared_ptr<const SkeletonData> data_;
  std::vector<Bone> bones_;
  std::vector<Slot> slots_;
  std::vector<int> drawOrder_;
  const Skin* skin_ = nullptr;
  // Constraints in update order: index >= 0 an IK constraint, < 0 a transform one (~index).
  std::vector<int> constraintOrder_;
  std::vector<bool> constraintActive_;  // by position in constraintOrder_
  // For each constraint in order, the bones to recompute after it (ascending).
  std::vector<std::vector<int>> recompute_;
};

}  // namespace Corvanta::Player::Spine
