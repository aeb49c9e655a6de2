#include "base/Numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

namespace base {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(Numbers_FloatToInt, TruncatesSaturates) {
  const std::pair<float, std::int32_t> cases[] = {
      {0.0f, 0},           {1.9f, 1},        {-1.9f, -1},
      {kNaN, 0},           {kInf, INT32_MAX}, {-kInf, INT32_MIN},
      {3e9f, INT32_MAX},   {-3e9f, INT32_MIN}, {2147483520.0f, 2147483520},
      {2147483648.0f, INT32_MAX}, {-2147483648.0f, INT32_MIN}, {-0.5f, 0},
  };
  for (auto [v, want] : cases) EXPECT_EQ(FloatToInt32(v), want) << v;
  EXPECT_EQ(DoubleToInt32(2147483647.9), INT32_MAX);
  EXPECT_EQ(DoubleToInt32(-2147483648.9), INT32_MIN);
  EXPECT_EQ(DoubleToInt32(std::nan("")), 0);
  EXPECT_EQ(DoubleToInt64(1e19), INT64_MAX);
  EXPECT_EQ(DoubleToInt64(-1e19), INT64_MIN);
  EXPECT_EQ(DoubleToInt64(-123456789012.7), -123456789012);
}

TEST(Numbers_Wrap, Wraps) {
  EXPECT_EQ(WrapAdd(INT32_MAX, 1), INT32_MIN);
  EXPECT_EQ(WrapSub(INT32_MIN, 1), INT32_MAX);
  EXPECT_EQ(WrapMul(65536, 65536), 0);
  EXPECT_EQ(WrapMul(-3, 5), -15);
  EXPECT_EQ(WrapNeg(INT32_MIN), INT32_MIN);
  EXPECT_EQ(WrapNeg(5), -5);
}

TEST(Numbers_FormatFloat, Table) {
  const std::pair<float, const char*> cases[] = {
      {1.0f, "1"},
      {0.5f, "0.5"},
      {-3.25f, "-3.25"},
      {1.0f / 3.0f, "0.3333333"},
      {2.0f / 3.0f, "0.6666667"},
      {0.0f, "0"},
      {100.0f, "100"},
      {1234567.0f, "1234567"},
      {12345678.0f, "1.234568E+07"},
      {1e7f, "1E+07"},
      {1e10f, "1E+10"},
      {3.4028235e38f, "3.402823E+38"},
      {0.0001f, "0.0001"},
      {0.00001f, "1E-05"},
      {0.000012345f, "1.2345E-05"},
      {1.5e-30f, "1.5E-30"},
      {1e-45f, "1.401298E-45"},
      {-2.5e-7f, "-2.5E-07"},
      {0.1f, "0.1"},
      {16.7f, "16.7"},
      {123.456f, "123.456"},
      {9999999.0f, "9999999"},
      {99999992.0f, "9.999999E+07"},
      {-0.0f, "-0"},
      {kNaN, "NaN"},
      {kInf, "Infinity"},
      {-kInf, "-Infinity"},
  };
  for (auto [v, want] : cases) EXPECT_EQ(FormatFloat(v), want);
}

TEST(Numbers_FormatDouble, ShortestRoundTrip) {
  const std::pair<double, const char*> cases[] = {
      {1.0, "1"},
      {0.1, "0.1"},
      {1.0 / 3.0, "0.3333333333333333"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1E+15"},
      {1.5e300, "1.5E+300"},
      {0.0001, "0.0001"},
      {0.00001, "1E-05"},
      {-2.5, "-2.5"},
      {5e-324, "5E-324"},
  };
  for (auto [v, want] : cases) {
    EXPECT_EQ(FormatDouble(v), want);
    EXPECT_EQ(ParseDouble(FormatDouble(v)), v);
  }
  EXPECT_EQ(FormatInt(-9223372036854775807LL - 1), "-9223372036854775808");
}

TEST(Numbers_Format, IgnoresLocale) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  const std::string saved = old ? old : "C";
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "fr_FR.UTF-8")) {
    EXPECT_EQ(FormatFloat(0.5f), "0.5");
    EXPECT_EQ(ParseFloat("0.5"), 0.5f);
  }
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(FormatFloat(-0.75f), "-0.75");
}

TEST(Numbers_ParseInt32, EdgeCases) {
  const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
      {"0", 0},
      {"42", 42},
      {"-42", -42},
      {"+42", 42},
      {"  7 \t", 7},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"007", 7},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
      {"1,000", std::nullopt},
      {"1 2", std::nullopt},
      {"12a", std::nullopt},
      {"0x10", std::nullopt},
      {"1.0", std::nullopt},
  };
  for (auto [text, want] : cases) EXPECT_EQ(ParseInt32(text), want) << '"' << text << '"';
  EXPECT_EQ(ParseInt64("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(ParseInt64("9223372036854775808"), std::nullopt);
}

TEST(Numbers_ParseFloat, Table) {
  const std::pair<const char*, std::optional<float>> cases[] = {
      {"1", 1.0f},
      {"-3.25", -3.25f},
      {" 0.5 ", 0.5f},
      {"+.5", 0.5f},
      {"5.", 5.0f},
      {"1E-05", 1e-5f},
      {"1e10", 1e10f},
      {"0.3333333", 0.3333333f},
      {"1e-60", 0.0f},
      {"Infinity", kInf},
      {"-Infinity", -kInf},
      {"1e60", std::nullopt},
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"1,5", std::nullopt},
      {"inf", std::nullopt},
      {"0x1p3", std::nullopt},
      {"1.5f", std::nullopt},
      {"--1", std::nullopt},
  };
  for (auto [text, want] : cases) EXPECT_EQ(ParseFloat(text), want) << '"' << text << '"';
  ASSERT_TRUE(ParseFloat("NaN").has_value());
  EXPECT_TRUE(std::isnan(*ParseFloat("NaN")));
}

}  // namespace
}  // namespace base
