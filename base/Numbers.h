#pragma once
// Number conversions with one meaning everywhere: float to int truncates toward zero, NaN
// gives 0, out of range saturates; 32-bit arithmetic wraps; number text is culture-invariant.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace base {

std::int32_t FloatToInt32(float v);
std::int32_t DoubleToInt32(double v);
std::int64_t DoubleToInt64(double v);

std::int32_t WrapAdd(std::int32_t a, std::int32_t b);
std::int32_t WrapSub(std::int32_t a, std::int32_t b);
std::int32_t WrapMul(std::int32_t a, std::int32_t b);
std::int32_t WrapNeg(std::int32_t a);

// General form, at most 7 significant digits, no trailing zeros, '.' always:
// 1.0f -> "1", 0.5f -> "0.5", 1/3.0f -> "0.3333333", 1e-5f -> "1E-05", 1e10f -> "1E+10",
// NaN -> "NaN", infinities -> "Infinity" / "-Infinity".
std::string FormatFloat(float v);
// Shortest text that reads back to the same double (same exponent style as FormatFloat).
std::string FormatDouble(double v);
std::string FormatInt(std::int64_t v);

// Invariant parsing: optional surrounding white space, optional sign, no thousands separators.
// Fails (nullopt) on anything else, including overflow.
std::optional<std::int32_t> ParseInt32(std::string_view s);
std::optional<std::int64_t> ParseInt64(std::string_view s);
std::optional<float> ParseFloat(std::string_view s);
std::optional<double> ParseDouble(std::string_view s);

}  // namespace base
