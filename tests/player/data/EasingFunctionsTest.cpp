/*
 * Checks the easing curves that are looked up by name, each called with time t, start b, change c
 * and duration d. A table of double-precision formulas is compared with every curve at its start,
 * middle and end, within a tolerance. Other tests pin single values, exact endpoints and the
 * fallback to linear. The last test reads rows from a fixture file and compares results bit for
 * bit, which catches mix-ups that the three coarse points let through.
 */
#include "player/data/EasingFunctions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include <cmath>
#include <functional>
#include <map>

using Corvanta::Player::EasingFunctions;

namespace {

// Double-precision forms of the same equations, written independently as a reference.
using Ref = std::function<double(double, double, double, double)>;

// Four parabolas, each shifting t to the centre of its own arc. For t 0.5 and d 1 the second
// applies: 0.5 - 0.54545 = -0.04545, squared and times 7.5625 gives 0.015625, plus 0.75 is
// 0.765625, the value pinned further down.
double OutBounceRef(double t, double b, double c, double d) {
  t /= d;
  if (t < 1 / 2.75) return c * (7.5625 * t * t) + b;
  // The comma operator finishes the shift of t before the formula reads it; the next two branches
  // rely on the same order.
  if (t < 2 / 2.75) return t -= 1.5 / 2.75, c * (7.5625 * t * t + .75) + b;
  if (t < 2.5 / 2.75) return t -= 2.25 / 2.75, c * (7.5625 * t * t + .9375) + b;
  return t -= 2.625 / 2.75, c * (7.5625 * t * t + .984375) + b;
}

// The map is built once, on the first call, and then shared. Its keys must be spelled just as
// GetEasing expects them.
const std::map<std::string, Ref>& References() {
  static const std::map<std::string, Ref> refs = [] {
    const double pi = M_PI;
    std::map<std::string, Ref> m;
    // The curves capture power by value because they run long after poly has returned.
    auto poly = [](double power) {
      Ref in = [power](double t, double b, double c, double d) { return c * std::pow(t / d, power) + b; };
      Ref out = [power](double t, double b, double c, double d) {
        return b + c - c * std::pow(1 - t / d, power);
      };
      Ref inout = [power](double t, double b, double c, double d) {
        double x = t / d;
        // Each half covers half of c. With power 2, x 0.25 gives 0.5 squared over 2, or 0.125 of
        // c, and both branches meet at c / 2 when x is 0.5.
        return x < 0.5 ? b + c * std::pow(2 * x, power) / 2 : b + c - c * std::pow(2 - 2 * x, power) / 2;
      };
      return std::tuple{in, out, inout};
    };
    const char* names[] = {"Quad", "Cubic", "Quart", "Quint"};
    for (int i = 0; i < 4; ++i) {
      // The index sets the exponent: Quad is 2, Cubic 3, Quart 4 and Quint 5.
      auto [in, out, inout] = poly(i + 2);
      m[std::string("easeIn") + names[i]] = in;
      m[std::string("easeOut") + names[i]] = out;
      m[std::string("easeInOut") + names[i]] = inout;
    }
    m["linear"] = [](double t, double b, double c, double d) { return c * t / d + b; };
    m["easeInSine"] = [pi](double t, double b, double c, double d) { return b + c - c * std::cos(t / d * pi / 2); };
    m["easeOutSine"] = [pi](double t, double b, double c, double d) { return b + c * std::sin(t / d * pi / 2); };
    m["easeInOutSine"] = [pi](double t, double b, double c, double d) { return b + c * (1 - std::cos(pi * t / d)) / 2; };
    // Without the test for 0 the curve would start at b + c / 1024, since 2 to the power -10 is
    // not zero.
    m["easeInExpo"] = [](double t, double b, double c, double d) { return t == 0 ? b : b + c * std::pow(2, 10 * (t / d - 1)); };
    m["easeOutExpo"] = [](double t, double b, double c, double d) { return t == d ? b + c : b + c * (1 - std::pow(2, -10 * t / d)); };
    // Both ends need their own return: the formula alone misses b and b + c by c / 2048.
    m["easeInOutExpo"] = [](double t, double b, double c, double d) {
      if (t == 0) return b;
      if (t == d) return b + c;
      double x = t / (d / 2);
      return x < 1 ? b + c / 2 * std::pow(2, 10 * (x - 1)) : b + c / 2 * (2 - std::pow(2, -10 * (x - 1)));
    };
    m["easeInCirc"] = [](double t, double b, double c, double d) { double x = t / d; return b + c * (1 - std::sqrt(1 - x * x)); };
    m["easeOutCirc"] = [](double t, double b, double c, double d) { double x = t / d - 1; return b + c * std::sqrt(1 - x * x); };
    m["easeInOutCirc"] = [](double t, double b, double c, double d) {
      double x = t / (d / 2);
      if (x < 1) return b + c / 2 * (1 - std::sqrt(1 - x * x));
      // x runs from 0 to 2, so the second half is moved to -1..0. At t == d it is 0 and the result
      // is b + c.
      x -= 2;
      return b + c / 2 * (std::sqrt(1 - x * x) + 1);
    };
    m["easeInElastic"] = [pi](double t, double b, double c, double d) {
      if (t == 0) return b;
      double x = t / d;
      if (x == 1) return b + c;
      // p is the length of one swing and s a quarter of it, so the sine is at -1 when x reaches 0
      // and the curve meets b + c there.
      double p = 0.3 * d, s = p / 4;
      x -= 1;
      return -(c * std::pow(2, 10 * x) * std::sin((x * d - s) * 2 * pi / p)) + b;
    };
    m["easeOutElastic"] = [pi](double t, double b, double c, double d) {
      if (t == 0) return b;
      double x = t / d;
      if (x == 1) return b + c;
      double p = 0.3 * d, s = p / 4;
      return c * std::pow(2, -10 * x) * std::sin((x * d - s) * 2 * pi / p) + c + b;
    };
    m["easeInOutElastic"] = [pi](double t, double b, double c, double d) {
      if (t == 0) return b;
      double x = t / (d / 2);
      if (x == 2) return b + c;
      // The swing is longer than the 0.3 of the one-sided curves. After the shift below, x runs
      // from -1 to 1, and at 0 the second formula gives b + c / 2.
      double p = 0.45 * d, s = p / 4;
      x -= 1;
      if (x < 0) return -0.5 * c * std::pow(2, 10 * x) * std::sin((x * d - s) * 2 * pi / p) + b;
      return c * std::pow(2, -10 * x) * std::sin((x * d - s) * 2 * pi / p) * 0.5 + c + b;
    };
    auto back = [](double s) {
      // The bracket is negative until x passes s / (s + 1), about 0.63 for 1.70158, so the curve
      // first dips to the far side of b.
      Ref in = [s](double t, double b, double c, double d) { double x = t / d; return b + c * x * x * ((s + 1) * x - s); };
      Ref out = [s](double t, double b, double c, double d) {
        double x = t / d - 1;
        return b + c * (x * x * ((s + 1) * x + s) + 1);
      };
      return std::pair{in, out};
    };
    m["easeInBack"] = back(1.70158).first;
    m["easeOutBack"] = back(1.70158).second;
    m["easeInOutBack"] = [](double t, double b, double c, double d) {
      // Only the in-out form scales s by 1.525, to about 2.595, so it can't be built from back().
      double s = 1.70158 * 1.525, x = t / (d / 2);
      if (x < 1) return b + c / 2 * (x * x * ((s + 1) * x - s));
      x -= 2;
      return b + c / 2 * (x * x * ((s + 1) * x + s) + 2);
    };
    m["easeOutBounce"] = OutBounceRef;
    // Out-bounce with time reversed and the result taken from c. The start is passed as 0 and b
    // added last, otherwise b would be subtracted too.
    m["easeInBounce"] = [](double t, double b, double c, double d) { return c - OutBounceRef(d - t, 0, c, d) + b; };
    m["easeInOutBounce"] = [](double t, double b, double c, double d) {
      if (t < d / 2) return (c - OutBounceRef(d - 2 * t, 0, c, d)) * 0.5 + b;
      return OutBounceRef(2 * t - d, 0, c, d) * 0.5 + c * 0.5 + b;
    };
    return m;
  }();
  return refs;
}

TEST(Easing_Named, AllNamesMatchTheReferenceAtStartMiddleAndEnd) {
  ASSERT_EQ(References().size(), 31u);
  // All three differ, so swapped arguments show, and all are exact in binary, so the t == d
  // branches are hit.
  const float b = 2.0f, c = 3.0f, d = 1.5f;
  for (const auto& [name, ref] : References()) {
    SCOPED_TRACE(name);
    auto f = EasingFunctions::GetEasing(name);
    // An unknown name falls back to linear, and the in-out curves equal linear at start, middle
    // and end. Only this check notices such a name missing.
    if (name != "linear") {
      EXPECT_NE(f, EasingFunctions::GetEasing("linear"));
    }
    for (float t : {0.0f, d / 2, d}) {
      EXPECT_NEAR(f(t, b, c, d), ref(t, b, c, d), 1e-5) << "t=" << t;
    }
  }
}

TEST(Easing_Named, PinnedValuesAndEndpoints) {
  auto get = [](const char* n) { return EasingFunctions::GetEasing(std::string(n)); };
  EXPECT_FLOAT_EQ(get("easeOutBounce")(0.5f, 0, 1, 1), 0.765625f);
  EXPECT_FLOAT_EQ(get("easeInOutBack")(0.5f, 0, 1, 1), 0.5f);
  EXPECT_LT(get("easeInOutBack")(0.1f, 0, 1, 1), 0.0f);
  EXPECT_GT(get("easeInOutBack")(0.9f, 0, 1, 1), 1.0f);
  // Exact equality on purpose: these endpoints must be b or b + c itself, not a value that is off
  // by the small rest of the power of two.
  EXPECT_EQ(get("easeInElastic")(0, 7.25f, 3, 2), 7.25f);
  EXPECT_EQ(get("easeOutExpo")(2, 7.25f, 3, 2), 10.25f);
  EXPECT_EQ(get("easeInOutElastic")(2, 7.25f, 3, 2), 10.25f);
}

TEST(Easing_Named, UnknownWrongCaseAndNullGiveLinear) {
  auto linear = EasingFunctions::GetEasing("linear");
  EXPECT_EQ(EasingFunctions::GetEasing("EaseInQuad"), linear);
  EXPECT_EQ(EasingFunctions::GetEasing(std::nullopt), linear);
  EXPECT_EQ(EasingFunctions::GetEasing("nonsense"), linear);
  // 4 * 1 / 4 + 2 = 3, which also fixes the argument order t, b, c, d.
  EXPECT_FLOAT_EQ(linear(1, 2, 4, 4), 3.0f);
}

}  // namespace

// Every named curve at a quarter and three quarters of its duration, against values that
// tools/make-easing-table.py computed once from the classic equations in single precision,
// compared bit for bit: the start, middle and end points alone cannot tell the in-out curves
// from each other.
namespace Corvanta::Player {
namespace {

TEST(Easing_Named, QuarterPointsMatchThePinnedSinglePrecisionValues) {
  std::ifstream in(std::string(CORVANTA_SOURCE_DIR) + "/tests/fixtures/easing/named-quarters.txt");
  ASSERT_TRUE(in) << "tests/fixtures/easing/named-quarters.txt";
  std::string name, t, b, c, d, bitsText;
  int rows = 0;
  std::set<std::string> names;
  // A row is six fields split by white space. An incomplete last row ends the loop unseen, which
  // the row count below then reports.
  while (in >> name >> t >> b >> c >> d >> bitsText) {
    ++rows;
    names.insert(name);
    const std::uint32_t bits = static_cast<std::uint32_t>(std::stoul(bitsText, nullptr, 16));
    float want;
    // Copying the bytes turns the bit pattern into a float without breaking aliasing rules; want
    // serves only the failure message.
    std::memcpy(&want, &bits, sizeof want);
    const float got = EasingFunctions::GetEasing(name)(std::strtof(t.c_str(), nullptr), std::strtof(b.c_str(), nullptr),
                                                       std::strtof(c.c_str(), nullptr), std::strtof(d.c_str(), nullptr));
    std::uint32_t gotBits;
    std::memcpy(&gotBits, &got, sizeof gotBits);
    // Bits are compared, not values, so even 0 and -0 count as different.
    EXPECT_EQ(gotBits, bits) << name << " at t " << t << ": " << got << " instead of " << want;
  }
  EXPECT_EQ(names.size(), 31u) << "every named curve is pinned";
  // 31 names at two points each.
  EXPECT_EQ(rows, 62);
}

}  // namespace
}  // namespace Corvanta::Player
