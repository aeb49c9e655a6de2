#pragma once
// The animated skeleton on the stage: a component that owns a posed skeleton and its animation
// state, steps them by the frame's time every frame and keeps its object's mesh (drawn by a
// MeshRenderer on the same object) in step with the pose: one submesh per run of attachments
// on the same atlas page, drawn with that page's material.
#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Bounds.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "player/nodes/spine/AnimationState.h"
#include "player/nodes/spine/SkeletonGeometry.h"
#include "player/nodes/spine/SpineDataAsset.h"

namespace Corvanta::Player::Spine {

class SkeletonDisplay : public platform::Component {
 public:
  // Adds the display (and its mesh renderer) to `object`, in the set-up pose, mesh built.
  static SkeletonDisplay* Create(platform::GameObject& object, std::shared_ptr<SpineDataAsset> data);

  Skeleton& GetSkeleton() { return *skeleton_; }
  AnimationState& GetState() { return *state_; }
  const std::shared_ptr<SpineDataAsset>& GetData() const { return data_; }
  platform::MeshRenderer* GetRenderer() const { return renderer_; }

  // Steps the state by `time`, poses the skeleton and rebuilds the mesh now.
  void Advance(float time);
  // Poses from the state as it is (no time passes) and rebuilds the mesh.
  void RebuildMesh();

 protected:
  void Update() override;

 private:
  std::shared_ptr<SpineDataAsset> data_;
  std::unique_ptr<Skeleton> skeleton_;
  std::unique_ptr<AnimationState> state_;
  SkeletonGeometry geometry_;
  std::shared_ptr<platform::Mesh> mesh_;
  platform::Handle<platform::MeshRenderer> renderer_;
  std::vector<std::shared_ptr<platform::Material>> materials_;
  bool tooLarge_ = false;
};

}  // namespace Corvanta::Player::Spine
