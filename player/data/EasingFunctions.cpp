/*
 * Maps curve names to plain functions that interpolate from b to b + c as t runs from 0 to d. Most
 * equations first divide t by d, or by d / 2 for the in-out forms, whose two halves then meet at
 * 1. GetEasing searches a constant table of these functions and hands back a pointer, so no state
 * is kept between calls. The equations divide by d, so callers need a non-zero duration, and t is
 * meant to stay within 0 to d.
 */
#include "player/data/EasingFunctions.h"
#include "player/model/Easing.h"

#include <math.h>

#include <array>
#include <string_view>
#include <utility>

// Every equation is computed in single precision, step by step as written (the build keeps
// -ffp-contract=off so no step is fused).
namespace Corvanta::Player {
namespace {

// The f suffixes matter: a double constant would lift the whole expression to double precision and
// change the rounding.
constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = 2.5949094f;

float Linear(float t, float b, float c, float d) { return c * t / d + b; }

float InQuad(float t, float b, float c, float d) {
  t /= d;
  return c * t * t + b;
}
float OutQuad(float t, float b, float c, float d) {
  t /= d;
  return -c * t * (t - 2.0f) + b;
}
// t is rescaled to 0..2, so values below 1 are the accelerating half. At t = 0.75d it becomes 1.5,
// then 0.5 after the shift, and the result is -c / 2 * (0.5 * -1.5 - 1) = 0.875c above b.
float InOutQuad(float t, float b, float c, float d) {
  t /= d / 2.0f;
  if (t < 1.0f) return c / 2.0f * t * t + b;
  t -= 1.0f;
  return -c / 2.0f * (t * (t - 2.0f) - 1.0f) + b;
}

float InCubic(float t, float b, float c, float d) {
  t /= d;
  return c * t * t * t + b;
}
float OutCubic(float t, float b, float c, float d) {
  t = t / d - 1.0f;
  return c * (t * t * t + 1.0f) + b;
}
// The second half shifts by 2, so t runs from -1 to 0 and the cube climbs to zero. At t = 0.75d, t
// is -0.5 and the result is c / 2 * (-0.125 + 2) = 0.9375c above b.
float InOutCubic(float t, float b, float c, float d) {
  t /= d / 2.0f;
  if (t < 1.0f) return c / 2.0f * t * t * t + b;
  t -= 2.0f;
  return c / 2.0f * (t * t * t + 2.0f) + b;
}

float InQuart(float t, float b, float c, float d) {
  t /= d;
  return c * t * t * t * t + b;
}
// An even power loses the sign of the shifted t, so the curve is negated here where the cubic and
// quintic forms add 1. Halfway, -c * (0.0625 - 1) gives 0.9375c.
float OutQuart(float t, float b, float c, float d) {
  t = t / d - 1.0f;
  return -c * (t * t * t * t - 1.0f) + b;
}
float InOutQuart(float t, float b, float c, float d) {
  t /= d / 2.0f;
  if (t < 1.0f) return c / 2.0f * t * t * t * t + b;
  t -= 2.0f;
  return -c / 2.0f * (t * t * t * t - 2.0f) + b;
}

float InQuint(float t, float b, float c, float d) {
  t /= d;
  return c * t * t * t * t * t + b;
}
float OutQuint(float t, float b, float c, float d) {
  t = t / d - 1.0f;
  return c * (t * t * t * t * t + 1.0f) + b;
}
float InOutQuint(float t, float b, float c, float d) {
  t /= d / 2.0f;
  if (t < 1.0f) return c / 2.0f * t * t * t * t * t + b;
  t -= 2.0f;
  return c / 2.0f * (t * t * t * t * t + 2.0f) + b;
}

// The cosine falls from 1 to about 0 over a quarter turn; the extra + c cancels -c at t = 0, so
// the curve starts at b.
float InSine(float t, float b, float c, float d) { return -c * cosf(t / d * kHalfPi) + c + b; }
float OutSine(float t, float b, float c, float d) { return c * sinf(t / d * kHalfPi) + b; }
float InOutSine(float t, float b, float c, float d) { return -c / 2.0f * (cosf(kPi * t / d) - 1.0f) + b; }

float InExpo(float t, float b, float c, float d) {
  // The power does not reach zero: at t = 0 it would still add c / 1024, so the start is returned
  // exactly.
  if (t == 0.0f) return b;
  return c * powf(2.0f, 10.0f * (t / d - 1.0f)) + b;
}
float OutExpo(float t, float b, float c, float d) {
  // The same remainder at the other end: without this test the curve would stop c / 1024 short of
  // b + c.
  if (t == d) return b + c;
  return c * (-powf(2.0f, -10.0f * t / d) + 1.0f) + b;
}
float InOutExpo(float t, float b, float c, float d) {
  if (t == 0.0f) return b;
  if (t == d) return b + c;
  t /= d / 2.0f;
  if (t < 1.0f) return c / 2.0f * powf(2.0f, 10.0f * (t - 1.0f)) + b;
  t -= 1.0f;
  return c / 2.0f * (-powf(2.0f, -10.0f * t) + 2.0f) + b;
}

float InCirc(float t, float b, float c, float d) {
  t /= d;
  return -c * (sqrtf(1.0f - t * t) - 1.0f) + b;
}
float OutCirc(float t, float b, float c, float d) {
  t = t / d - 1.0f;
  return c * sqrtf(1.0f - t * t) + b;
}
// In the second half t runs from -1 to 0, which takes the root from 0 to 1 and the result from c /
// 2 to c. Outside 0..d the root's argument turns negative and gives NaN.
float InOutCirc(float t, float b, float c, float d) {
  t /= d / 2.0f;
  if (t < 1.0f) return -c / 2.0f * (sqrtf(1.0f - t * t) - 1.0f) + b;
  t -= 2.0f;
  return c / 2.0f * (sqrtf(1.0f - t * t) + 1.0f) + b;
}

// Elastic: the amplitude is c, so the phase shift is a quarter period.
float InElastic(float t, float b, float c, float d) {
  if (t == 0.0f) return b;
  t /= d;
  if (t == 1.0f) return b + c;
  const float p = d * 0.3f;
  const float s = p / 4.0f;
  t -= 1.0f;
  // At the end t is 0 and the shift makes the sine's argument -s * 2pi / p = -pi / 2. The sine is
  // then -1, and the leading minus turns that into +c.
  return -(c * powf(2.0f, 10.0f * t) * sinf((t * d - s) * kTwoPi / p)) + b;
}
float OutElastic(float t, float b, float c, float d) {
  if (t == 0.0f) return b;
  t /= d;
  if (t == 1.0f) return b + c;
  const float p = d * 0.3f;
  const float s = p / 4.0f;
  // At the start the same shift gives a sine of -1, so -c + c cancels and the oscillation begins
  // at b, then decays around b + c.
  return c * powf(2.0f, -10.0f * t) * sinf((t * d - s) * kTwoPi / p) + c + b;
}
float InOutElastic(float t, float b, float c, float d) {
  if (t == 0.0f) return b;
  t /= d / 2.0f;
  // t was divided by half the duration, so the end is 2 here, not 1.
  if (t == 2.0f) return b + c;
  const float p = d * 0.45f;
  const float s = p / 4.0f;
  if (t < 1.0f) {
    t -= 1.0f;
    return -0.5f * (c * powf(2.0f, 10.0f * t) * sinf((t * d - s) * kTwoPi / p)) + b;
  }
  t -= 1.0f;
  return c * powf(2.0f, -10.0f * t) * sinf((t * d - s) * kTwoPi / p) * 0.5f + c + b;
}

// The bracket is negative until t reaches about 0.63, so the value first moves away from the
// target. Halfway it is 0.25 * (1.35079 - 1.70158), about -0.088c, and the deepest dip is about a
// tenth of c.
float InBack(float t, float b, float c, float d) {
  t /= d;
  return c * t * t * ((kBack + 1.0f) * t - kBack) + b;
}
float OutBack(float t, float b, float c, float d) {
  t = t / d - 1.0f;
  return c * (t * t * ((kBack + 1.0f) * t + kBack) + 1.0f) + b;
}
float InOutBack(float t, float b, float c, float d) {
  t /= d / 2.0f;
  if (t < 1.0f) return c / 2.0f * (t * t * ((kBackInOut + 1.0f) * t - kBackInOut)) + b;
  t -= 2.0f;
  return c / 2.0f * (t * t * ((kBackInOut + 1.0f) * t + kBackInOut) + 2.0f) + b;
}

// The same bounce shape as the timeline's curves, scaled to the change and duration.
float OutBounce(float t, float b, float c, float d) { return c * BounceOutCurve(t / d) + b; }
// The out curve played backwards and upside down. Begin value 0 is passed so that b is added once,
// at the end.
float InBounce(float t, float b, float c, float d) { return c - OutBounce(d - t, 0.0f, c, d) + b; }
float InOutBounce(float t, float b, float c, float d) {
  // Each half plays a full curve at double speed and half height: t = 0.25d asks InBounce for
  // 0.5d, and t = 0.75d asks OutBounce for 0.5d and adds c / 2.
  if (t < d / 2.0f) return InBounce(t * 2.0f, 0.0f, c, d) * 0.5f + b;
  return OutBounce(t * 2.0f - d, 0.0f, c, d) * 0.5f + c * 0.5f + b;
}

// The size must match the rows: ten families of three plus linear make 31. A larger size would
// compile and leave entries with an empty name and a null function, which GetEasing could return
// for an empty name.
constexpr std::array<std::pair<std::string_view, EasingFunction>, 31> kTable{{
    {"linear", Linear},
    {"easeInQuad", InQuad},
    {"easeOutQuad", OutQuad},
    {"easeInOutQuad", InOutQuad},
    {"easeInCubic", InCubic},
    {"easeOutCubic", OutCubic},
    {"easeInOutCubic", InOutCubic},
    {"easeInQuart", InQuart},
    {"easeOutQuart", OutQuart},
    {"easeInOutQuart", InOutQuart},
    {"easeInQuint", InQuint},
    {"easeOutQuint", OutQuint},
    {"easeInOutQuint", InOutQuint},
    {"easeInSine", InSine},
    {"easeOutSine", OutSine},
    {"easeInOutSine", InOutSine},
    {"easeInExpo", InExpo},
    {"easeOutExpo", OutExpo},
    {"easeInOutExpo", InOutExpo},
    {"easeInCirc", InCirc},
    {"easeOutCirc", OutCirc},
    {"easeInOutCirc", InOutCirc},
    {"easeInElastic", InElastic},
    {"easeOutElastic", OutElastic},
    {"easeInOutElastic", InOutElastic},
    {"easeInBack", InBack},
    {"easeOutBack", OutBack},
    {"easeInOutBack", InOutBack},
    {"easeInBounce", InBounce},
    {"easeOutBounce", OutBounce},
    {"easeInOutBounce", InOutBounce},
}};

}  // namespace

EasingFunction EasingFunctions::GetEasing(const std::optional<std::string>& name) {
  if (name) {
    for (const auto& [n, f] : kTable)
      if (n == *name) return f;
  }
  return Linear;
}

}  // namespace Corvanta::Player
