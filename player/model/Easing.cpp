/*
 * Maps linear progress to eased progress through small stateless formulas, one for each Easing
 * value. EasingCurve turns the enumeration value into a function pointer by indexing kCurves, and
 * Ease in the header calls the result at once. The three bounce curves all reshape BounceOutCurve,
 * and only Spring clamps its input.
 */
#include "player/model/Easing.h"

#include <cmath>

namespace Corvanta::Player {

namespace {

// Every step is single precision. Transcendental functions are evaluated in double and
// rounded once to float, as the engine's float math functions do.
float Pow(float x, float y) { return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y))); }
float Sin(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
float Cos(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

float Linear(float p) { return p; }
float InQuad(float p) { return p * p; }
float OutQuad(float p) { return (2.0f - p) * p; }
float InOutQuad(float p) { return p < 0.5f ? 2.0f * p * p : (4.0f - 2.0f * p) * p - 1.0f; }
float InCubic(float p) { return p * p * p; }
float OutCubic(float p) {
  float u = p - 1.0f;
  return 1.0f + u * u * u;
}
float InOutCubic(float p) {
  if (p < 0.5f) return 4.0f * p * p * p;
  float u = p - 1.0f;
  return 1.0f + 4.0f * u * u * u;
}
float InExpo(float p) { return Pow(2.0f, 10.0f * (p - 1.0f)); }
float OutExpo(float p) { return 1.0f - Pow(2.0f, -10.0f * p); }
float InOutExpo(float p) {
  float u = 2.0f * p - 1.0f;
  if (p < 0.5f) return 0.5f * Pow(2.0f, 10.0f * u);
  return 0.5f * (2.0f - Pow(2.0f, -10.0f * u));
}
// Dips below 0 before rising: p = 0.5 gives about -0.088, so callers must accept results outside
// [0, 1].
float InBack(float p) { return p * p * (2.70158f * p - 1.70158f); }
float OutBack(float p) {
  float u = p - 1.0f;
  return 1.0f + u * u * (1.70158f + 2.70158f * u);
}
float InOutBack(float p) {
  float q = 2.0f * p;
  if (q > 1.0f) {
    float v = q - 2.0f;
    return 0.5f * (2.0f + v * v * (2.5949094f + 3.5949094f * v));
  }
  return 0.5f * q * q * (3.5949094f * q - 2.5949094f);
}
float InSine(float p) { return 1.0f - Cos(p * kPi / 2.0f); }
float OutSine(float p) { return Sin(p * kPi / 2.0f); }
float InOutSine(float p) { return -0.5f * (Cos(kPi * p) - 1.0f); }
// The shift 0.075 is a quarter of the 0.3 period, so at p = 1 the sine is -1 and the curve lands
// on 1.
float InElastic(float p) {
  float u = p - 1.0f;
  return -Pow(2.0f, 10.0f * u) * Sin((u - 0.075f) * kTwoPi / 0.3f);
}
float OutElastic(float p) { return 1.0f + Pow(2.0f, -10.0f * p) * Sin((p - 0.075f) * kTwoPi / 0.3f); }
float InOutElastic(float p) {
  float u = 2.0f * p - 1.0f;
  float a = (u - 0.075f) * kTwoPi / 0.3f;
  if (u < 0.0f) return -0.5f * Pow(2.0f, 10.0f * u) * Sin(a);
  return 1.0f + 0.5f * Pow(2.0f, -10.0f * u) * Sin(a);
}
float InBounce(float p) { return 1.0f - BounceOutCurve(1.0f - p); }
float OutBounce(float p) { return BounceOutCurve(p); }
float InOutBounce(float p) {
  if (p < 0.5f) return 0.5f * (1.0f - BounceOutCurve(1.0f - 2.0f * p));
  return 0.5f + 0.5f * BounceOutCurve(2.0f * p - 1.0f);
}
// The clamp keeps 1 - p from going negative, where a fractional power would give NaN.
float Spring(float p) {
  p = p < 0.0f ? 0.0f : (p > 1.0f ? 1.0f : p);
  return (1.0f + 1.2f * (1.0f - p)) *
         (p + Sin(kPi * p * (0.2f + 2.5f * p * p * p)) * Pow(1.0f - p, 2.2f));
}

// Order must match the Easing enumerators, since the value is the index; a missing entry at the
// end would leave a null pointer.
constexpr EasingCurveFunction kCurves[kEasingCount] = {
    Linear,    InQuad,    OutQuad,    InOutQuad,    InCubic,  OutCubic,  InOutCubic, InExpo,
    OutExpo,   InOutExpo, InBack,     OutBack,      InOutBack, InSine,   OutSine,    InOutSine,
    InElastic, OutElastic, InOutElastic, InBounce,  OutBounce, InOutBounce, Spring,
};

}  // namespace

float BounceOutCurve(float p) {
  if (p < 0.36363637f) return 7.5625f * p * p;
  if (p < 0.72727275f) {
    float u = p - 0.54545456f;
    return 7.5625f * u * u + 0.75f;
  }
  if (p < 0.90909094f) {
    float u = p - 0.8181818f;
    return 7.5625f * u * u + 0.9375f;
  }
  float u = p - 0.95454544f;
  return 7.5625f * u * u + 0.984375f;
}

EasingCurveFunction EasingCurve(Easing easing) {
  const int i = static_cast<int>(easing);
  // Both bounds are tested because the enumeration is a signed integer that can hold values
  // without an enumerator.
  if (i < 0 || i >= kEasingCount) return Linear;
  return kCurves[i];
}

}  // namespace Corvanta::Player
