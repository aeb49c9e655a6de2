#include "player/nodes/particles/SpriteFrameAnimation.h"

#include <algorithm>

#include "base/Numbers.h"

namespace Corvanta::Player::Particles {

SpriteFrameAnimation::SpriteFrameAnimation(std::span<const SpriteFrame> frames, float speed, bool loop)
    : frames_(frames.data()),
      count_(static_cast<std::uint32_t>(std::min<std::size_t>(frames.size(), 0x7FFFFFFF))),
      loop_(loop ? 1 : 0),
      factor_(speed > 0 ? 1 / speed : 0) {}

std::int32_t SpriteFrameAnimation::AnimatedIndex(float age) const {
  // The one conversion helper truncates, saturates and maps NaN to 0, so no age can index
  // outside the frames.
  const std::int32_t i = base::FloatToInt32(factor_ * age);
  const auto count = static_cast<std::int32_t>(count_);
  if (i < 0) return 0;
  if (i < count) return i;
  return loop_ ? i % count : count - 1;
}

}  // namespace Corvanta::Player::Particles
