#pragma once
// The sprite a particle shows: a run of atlas frames picked by the particle's age. A single
// frame is the run of one frame that never advances, so every particle carries the same small
// value and the renderer never asks which kind it has. The frames belong to the effect (see
// EmitterSetup) and outlive every particle that shows them.
#include <cstdint>
#include <span>

#include "player/nodes/particles/SpriteFrame.h"

namespace Corvanta::Player::Particles {

class SpriteFrameAnimation {
 public:
  // No sprite: an emitter without one emits nothing.
  SpriteFrameAnimation() = default;
  // A single frame.
  explicit SpriteFrameAnimation(const SpriteFrame& frame) : frames_(&frame), count_(1), loop_(0) {}
  // Frames in order; frame floor(age / speed) shows, speed 0 or less keeps the first frame;
  // past the last frame a looping animation starts again and another holds the last one.
  SpriteFrameAnimation(std::span<const SpriteFrame> frames, float speed, bool loop);

  explicit operator bool() const { return count_ > 0; }
  std::int32_t FrameCount() const { return static_cast<std::int32_t>(count_); }

  // trunc(age / speed), clamped to the frames (huge, negative and NaN ages included).
  std::int32_t FrameIndex(float age) const {
    if (count_ <= 1 || factor_ == 0) return 0;
    return AnimatedIndex(age);
  }

  // Corners, half sizes and pivot come from the first frame, the atlas rectangle from the
  // frame of the age. Only for a sprite that has frames.
  const std::array<Vec2, 4>& GetCorners() const { return frames_[0].corners; }
  const std::array<Vec2, 4>& GetUVs(float age) const { return frames_[FrameIndex(age)].uvs; }
  const Vec4& GetSizeAndPivot() const { return frames_[0].sizeAndPivot; }
  const Vec4& GetFrameRect(float age, bool& rotated) const {
    return frames_[FrameIndex(age)].GetFrameRect(age, rotated);
  }

 private:
  std::int32_t AnimatedIndex(float age) const;

  // Sixteen bytes, as every particle carries one.
  const SpriteFrame* frames_ = nullptr;
  std::uint32_t count_ : 31 = 0;
  std::uint32_t loop_ : 1 = 0;
  float factor_ = 0;  // 1 / speed, or 0
};

}  // namespace Corvanta::Player::Particles
