#pragma once
// Plays animations on numbered tracks. Each track has a current entry, which may be mixing
// (cross-fading) from the entry it replaced over its mix duration. Applying the state poses
// the skeleton: every property some entry keys starts from the set-up pose; tracks apply in
// order, a higher track's keys overriding the lower ones'; within a track, an entry mixing
// from another gives setup + m (B - setup-or-lower) + (1 - m) (A - ...), so a property keyed
// by only one of the two mixes from the pose beneath it, and rotations take the shorter way.
// Attachment and draw-order keys are not mixed: the newest entry's apply, an older entry's
// only while its weight is larger.
#include <memory>
#include <string>
#include <vector>

#include "player/nodes/spine/Skeleton.h"

namespace Corvanta::Player::Spine {

class TrackEntry {
 public:
  const Animation& GetAnimation() const { return *animation_; }
  int TrackIndex() const { return track_; }
  // Time in the animation: track time wrapped when looping, held at the end otherwise.
  float AnimationTime() const;
  // How far the mix from the previous entry has come, 0..1 (1 with no previous entry).
  float MixPercent() const;
  const std::shared_ptr<TrackEntry>& MixingFrom() const { return mixingFrom_; }

  bool loop = false;
  float timeScale = 1;
  float mixDuration = 0;
  float trackTime = 0;
  float mixTime = 0;

 private:
  friend class AnimationState;
  const Animation* animation_ = nullptr;
  int track_ = 0;
  std::shared_ptr<TrackEntry> mixingFrom_;
};

class AnimationState {
 public:
  static constexpr int kMaxTracks = 64;

  explicit AnimationState(std::shared_ptr<const SkeletonData> data);

  // Sets the animation of a track, mixing from the entry it replaces. Throws
  // std::invalid_argument for an unknown name or a track outside 0..kMaxTracks-1.
  std::shared_ptr<TrackEntry> SetAnimation(int track, const std::string& name, bool loop);
  std::shared_ptr<TrackEntry> SetAnimation(int track, const Animation* animation, bool loop);
  // Empties every track and leaves the skeleton as it is.
  void ClearTracks();
  void ClearTrack(int track);
  // The current entries of the tracks that have one, in track order.
  std::vector<std::shared_ptr<TrackEntry>> Tracks() const;
  std::shared_ptr<TrackEntry> Current(int track) const;

  // Advances every entry by delta × timeScale × the entry's own time scale; mixes advance by
  // delta × timeScale.
  void Update(float delta);
  void Apply(Skeleton& skeleton);

  float timeScale = 1;

 private:
  struct Base;
  void ResetKeyed(const Animation& animation, Skeleton& skeleton) const;
  void ApplyEntry(const TrackEntry& entry, float weight, bool discrete, Base* base, Skeleton& skeleton);
  void Drop(std::shared_ptr<TrackEntry>& from);

  std::shared_ptr<const SkeletonData> data_;
  std::vector<std::shared_ptr<TrackEntry>> tracks_;
  // Animations that left a track since the last apply: their properties go back to set-up.
  std::vector<const Animation*> dropped_;
  std::vector<float> sample_;
};

}  // namespace Corvanta::Player::Spine
