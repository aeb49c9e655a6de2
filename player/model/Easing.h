#pragma once
// Eased progress curves of the timeline, selected by `Easing` (the `easing` field of script
// commands). Each curve is a pure function from progress p in [0, 1] to eased progress, in
// single precision; the curves are one table indexed by the enumeration.
#include <cstdint>

#include "base/TypeRegistry.h"

namespace Corvanta::Player {

enum class Easing : std::int32_t {
  Linear = 0,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InExpo,
  OutExpo,
  InOutExpo,
  InBack,
  OutBack,
  InOutBack,
  InSine,
  OutSine,
  InOutSine,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
  Spring,
};

inline constexpr int kEasingCount = 23;

inline constexpr base::EnumEntry kEasingNames[] = {
    {"Linear", 0},        {"InQuad", 1},      {"OutQuad", 2},     {"InOutQuad", 3},
    {"InCubic", 4},       {"OutCubic", 5},    {"InOutCubic", 6},  {"InExpo", 7},
    {"OutExpo", 8},       {"InOutExpo", 9},   {"InBack", 10},     {"OutBack", 11},
    {"InOutBack", 12},    {"InSine", 13},     {"OutSine", 14},    {"InOutSine", 15},
    {"InElastic", 16},    {"OutElastic", 17}, {"InOutElastic", 18}, {"InBounce", 19},
    {"OutBounce", 20},    {"InOutBounce", 21}, {"Spring", 22},
};
constexpr base::EnumTable DescribeEnum(Easing) { return {"Corvanta.Player.Easing", kEasingNames}; }

using EasingCurveFunction = float (*)(float);

// The curve of `easing`; values outside the enumeration give the linear curve.
EasingCurveFunction EasingCurve(Easing easing);
inline float Ease(Easing easing, float p) { return EasingCurve(easing)(p); }

// The bounce shape shared by the three bounce curves.
float BounceOutCurve(float p);

}  // namespace Corvanta::Player
