/*
 * Compares every easing curve with a table of precomputed values at five points of progress, then
 * tries arguments outside the normal range. The table is indexed by the enumerator's number, so
 * its rows must stay in enumeration order. Values are compared exactly, without a tolerance, so
 * even a change in rounding inside Ease fails the test.
 */
#include "player/model/Easing.h"

#include <gtest/gtest.h>

namespace {

using Corvanta::Player::Easing;

// The five results line up by index with the progress values in ps, so at[2] is the curve at 0.5.
struct CurveRow {
  Easing easing;
  float at[5];  // at 0, 0.25, 0.5, 0.75, 1
};

// Computed independently with every operation rounded to single precision and the
// transcendental functions rounded once from double.
const CurveRow kCurves[] = {
    {Easing::Linear, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
    {Easing::InQuad, {0.0f, 0.0625f, 0.25f, 0.5625f, 1.0f}},
    {Easing::OutQuad, {0.0f, 0.4375f, 0.75f, 0.9375f, 1.0f}},
    {Easing::InOutQuad, {0.0f, 0.125f, 0.5f, 0.875f, 1.0f}},
    {Easing::InCubic, {0.0f, 0.015625f, 0.125f, 0.421875f, 1.0f}},
    {Easing::OutCubic, {0.0f, 0.578125f, 0.875f, 0.984375f, 1.0f}},
    {Easing::InOutCubic, {0.0f, 0.0625f, 0.5f, 0.9375f, 1.0f}},
    {Easing::InExpo, {0.0009765625f, 0.005524271633476019f, 0.03125f, 0.1767766922712326f, 1.0f}},
    {Easing::OutExpo, {0.0f, 0.8232232928276062f, 0.96875f, 0.9944757223129272f, 0.9990234375f}},
    {Easing::InOutExpo, {0.00048828125f, 0.015625f, 0.5f, 0.984375f, 0.99951171875f}},
    {Easing::InBack, {-0.0f, -0.0641365647315979f, -0.08769750595092773f, 0.1825903058052063f, 1.0f}},
    {Easing::OutBack, {0.0f, 0.8174096941947937f, 1.0876975059509277f, 1.0641365051269531f, 1.0f}},
    {Easing::InOutBack, {-0.0f, -0.09968183934688568f, 0.5f, 1.0996818542480469f, 1.0f}},
    {Easing::InSine, {0.0f, 0.07612049579620361f, 0.2928932309150696f, 0.6173166036605835f, 1.0f}},
    {Easing::OutSine, {0.0f, 0.3826834559440613f, 0.7071067690849304f, 0.9238795042037964f, 1.0f}},
    {Easing::InOutSine, {-0.0f, 0.1464466154575348f, 0.5f, 0.8535534143447876f, 1.0f}},
    {Easing::InElastic, {-0.0004882814828306437f, -0.005524271633476019f, -0.015625013038516045f, 0.08838821202516556f, 1.0f}},
    {Easing::OutElastic, {0.0f, 0.9116116762161255f, 1.015625f, 1.0055242776870728f, 1.00048828125f}},
    {Easing::InOutElastic, {-0.0002441407414153218f, -0.007812506519258022f, 0.5f, 1.0078125f, 1.000244140625f}},
    {Easing::InBounce, {0.0f, 0.02734375f, 0.234375f, 0.52734375f, 1.0f}},
    {Easing::OutBounce, {0.0f, 0.47265625f, 0.765625f, 0.97265625f, 1.0f}},
    {Easing::InOutBounce, {0.0f, 0.1171875f, 0.5f, 0.8828125f, 1.0f}},
    {Easing::Spring, {0.0f, 0.6633367538452148f, 1.051015853881836f, 0.9863450527191162f, 1.0f}},
};

TEST(Easing, Easing_EveryCurveMatchesItsTable) {
  // Makes a new curve without a row a compile error, and keeps kCurves[i] within bounds in the
  // loop below.
  static_assert(std::size(kCurves) == Corvanta::Player::kEasingCount);
  // Quarters are exact in binary floating point, so the inputs add no rounding of their own.
  const float ps[5] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
  for (int i = 0; i < Corvanta::Player::kEasingCount; ++i) {
    const CurveRow& row = kCurves[i];
    // Stops at the first misplaced row, since comparing values against the wrong curve would only
    // add misleading failures.
    ASSERT_EQ(static_cast<int>(row.easing), i) << "table row out of enumeration order";
    // Exact comparison also records curves that miss their end points: OutExpo ends at
    // 0.9990234375, which is 1 - 1/1024, and not at 1. Zero and negative zero compare equal, so
    // the sign of a -0.0f entry has no effect.
    for (int k = 0; k < 5; ++k)
      EXPECT_EQ(Corvanta::Player::Ease(row.easing, ps[k]), row.at[k])
          << "curve " << i << " at " << ps[k];
  }
}

TEST(Easing, Easing_ValuesOutsideTheEnumerationAreLinear) {
  // -1 lies just below Linear and 23 just above Spring, the last value at 22. An unknown easing
  // must hand back the progress unchanged, here 0.3.
  for (int v : {-1, 23, 99})
    EXPECT_EQ(Corvanta::Player::Ease(static_cast<Easing>(v), 0.3f), 0.3f) << v;
  // Spring clamps its progress.
  EXPECT_EQ(Corvanta::Player::Ease(Easing::Spring, 1.5f), 1.0f);
  // Progress below 0 gives the curve's start and progress above 1 its end, the same 0 and 1 as in
  // the Spring row of the table.
  EXPECT_EQ(Corvanta::Player::Ease(Easing::Spring, -0.5f), 0.0f);
}

}  // namespace
