/*
 * Converts between numbers and text, and between real and integer types, with a defined result for
 * every input. Formatting lets to_chars choose the digits, takes its scientific text apart and
 * lays the digits out again in plain or exponent form. Parsing trims ASCII white space, takes off
 * the sign, checks the shape of the rest and leaves the value to from_chars. The public functions
 * are thin wrappers that fix the type and limits for the shared templates. Nothing here keeps
 * state or depends on the locale.
 */
#include "base/Numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

#include "base/Utf.h"

namespace base {
namespace {

// Casting a real that does not fit the integer type is undefined behaviour, so each such value is
// answered before the cast. For 32 bits, 2.9 gives 2, -2.9 gives -2 and 3e9 gives 2147483647.
template <class Int, class Real>
Int TruncateSaturating(Real v) {
  // NaN compares false with both bounds and would otherwise reach the cast.
  if (std::isnan(v)) return 0;
  // The bounds as Real: the minimum is exact (a power of two); max + 1 is too.
  constexpr Real kMin = static_cast<Real>(std::numeric_limits<Int>::min());
  // The maximum itself may not be representable: 2147483647 becomes 2147483648 as a float. Testing
  // with >= against max + 1 avoids that rounding.
  constexpr Real kMaxPlusOne = -kMin;
  if (v <= kMin) return std::numeric_limits<Int>::min();
  if (v >= kMaxPlusOne) return std::numeric_limits<Int>::max();
  return static_cast<Int>(v);
}

// Writes a number given as significant digits (no trailing zeros, at least one digit) and the
// decimal exponent of the first digit, in the general form: plain when
// -4 <= exponent < fixedLimit, else d.ddddE+XX with at least two exponent digits.
std::string GeneralForm(bool negative, std::string_view digits, int exponent, int fixedLimit) {
  // The digits "15" with a limit of 7 give "1.5" for exponent 0, "1500" for 3, "0.0015" for -3 and
  // "1.5E+20" for 20.
  std::string out;
  if (negative) out += '-';
  if (exponent < -4 || exponent >= fixedLimit) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits.substr(1));
    }
    out += 'E';
    out += exponent < 0 ? '-' : '+';
    const int e = exponent < 0 ? -exponent : exponent;
    if (e < 10) out += '0';
    out += std::to_string(e);
  } else if (exponent < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out.append(digits);
  } else {
    // An exponent of n means n + 1 digits before the point; missing ones are filled with zeros,
    // and no point is written when no fraction remains.
    const auto intDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= intDigits) {
      out.append(digits);
      out.append(intDigits - digits.size(), '0');
    } else {
      out.append(digits.substr(0, intDigits));
      out += '.';
      out.append(digits.substr(intDigits));
    }
  }
  return out;
}

// Splits the scientific text of to_chars ("-d.dddde+XX") into sign, digits and exponent.
template <class Real>
std::string FromScientific(const char* begin, const char* end, int fixedLimit) {
  // The text must contain an 'e', which the scientific format always writes. "1.500000e+03"
  // becomes the digits "15" and exponent 3, and so "1500". The sign is kept for zero too, so
  // negative zero prints as "-0".
  std::string_view text(begin, static_cast<std::size_t>(end - begin));
  bool negative = false;
  if (!text.empty() && text[0] == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  const std::size_t e = text.find('e');
  const std::string_view mantissa = text.substr(0, e);
  int exponent = 0;
  // from_chars accepts a minus sign but no plus, so a '+' is stepped over.
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
  std::string digits;
  for (char c : mantissa)
    if (c != '.') digits += c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  if (digits == "0") exponent = 0;
  return GeneralForm(negative, digits, exponent, fixedLimit);
}

template <class Real>
std::string SpecialText(Real v) {
  if (std::isnan(v)) return "NaN";
  return v < 0 ? "-Infinity" : "Infinity";
}

// The range from '\t' to '\r' takes in line feed, vertical tab and form feed as well.
bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view TrimAscii(std::string_view s) {
  while (!s.empty() && IsAsciiSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsAsciiSpace(s.back())) s.remove_suffix(1);
  return s;
}

template <class Int>
std::optional<Int> ParseInteger(std::string_view s) {
  s = TrimAscii(s);
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    // Only one sign is removed and nothing is trimmed after it, so "--5" and "- 5" fail the digit
    // check below.
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  for (char c : s)
    if (c < '0' || c > '9') return std::nullopt;
  // Parse the magnitude unsigned so that the minimum value reads back.
  using U = std::make_unsigned_t<Int>;
  U magnitude = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude);
  if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
  // The negative side reaches one further: for 32 bits "-2147483648" has magnitude 2147483648,
  // which is accepted, while the same digits without the sign are refused.
  const U limit = negative ? U(std::numeric_limits<Int>::max()) + 1 : U(std::numeric_limits<Int>::max());
  if (magnitude > limit) return std::nullopt;
  // Negating in unsigned arithmetic avoids signed overflow for the minimum value, whose magnitude
  // does not fit in Int.
  return negative ? static_cast<Int>(U(0) - magnitude) : static_cast<Int>(magnitude);
}

// Whether a number text that from_chars found out of range is tiny rather than huge: true when
// its decimal exponent (of the first non-zero digit) is negative.
bool IsBelowOne(std::string_view body) {
  // Positions count digits only, not the point. In "0.00012e-400" the point is at 1 and the first
  // non-zero digit at 4, so the exponent is 1 - 4 - 1 = -4, and -404 with the written part: tiny.
  // "123e400" gives 2 + 400 = 402: huge.
  long long pointPos = -1, firstNonZero = -1, pos = 0;
  std::size_t i = 0;
  for (; i < body.size() && body[i] != 'e' && body[i] != 'E'; ++i) {
    if (body[i] == '.') {
      pointPos = pos;
      continue;
    }
    if (body[i] != '0' && firstNonZero < 0) firstNonZero = pos;
    ++pos;
  }
  if (firstNonZero < 0) return true;
  if (pointPos < 0) pointPos = pos;
  long long exponent = pointPos - firstNonZero - 1;
  if (i < body.size()) {
    long long e = 0;
    std::string_view rest = body.substr(i + 1);
    bool neg = false;
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
      neg = rest[0] == '-';
      rest.remove_prefix(1);
    }
    // The cap keeps a very long exponent from overflowing. No digit check is needed, as the caller
    // has made sure that from_chars accepted the whole text.
    for (char c : rest) e = std::min<long long>(e * 10 + (c - '0'), 1'000'000'000);
    exponent += neg ? -e : e;
  }
  return exponent < 0;
}

template <class Real>
std::optional<Real> ParseReal(std::string_view s) {
  s = TrimAscii(s);
  bool negative = false;
  std::string_view body = s;
  // The sign is handled here because from_chars takes no '+'. A second one, as in "+-1", is
  // refused by the test of the first character further down.
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  if (body.empty()) return std::nullopt;
  if (EqualsIgnoreAsciiCase(body, "Infinity") || body == "\xE2\x88\x9E") {
    return negative ? -std::numeric_limits<Real>::infinity() : std::numeric_limits<Real>::infinity();
  }
  // A sign before NaN is accepted and has no effect.
  if (EqualsIgnoreAsciiCase(body, "NaN")) return std::numeric_limits<Real>::quiet_NaN();
  // Digits, an optional fraction and an optional exponent; from_chars alone would also take
  // "inf", "nan" and hexadecimal forms.
  if (!((body[0] >= '0' && body[0] <= '9') || body[0] == '.')) return std::nullopt;
  Real value{};
  auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
  // from_chars moves ptr past the number even when it is out of range, so trailing characters are
  // refused before the range is looked at. A lone "." fails here too.
  if (ptr != body.data() + body.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // Too small reads as zero; too large is an error.
    if (!IsBelowOne(body)) return std::nullopt;
    // from_chars leaves value untouched on a range error, so zero is set explicitly. The sign is
    // still applied below: "-1e-999" reads as negative zero, while "1e999" fails.
    value = 0;
  } else if (ec != std::errc()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

}  // namespace

std::int32_t FloatToInt32(float v) { return TruncateSaturating<std::int32_t>(v); }
std::int32_t DoubleToInt32(double v) { return TruncateSaturating<std::int32_t>(v); }
std::int64_t DoubleToInt64(double v) { return TruncateSaturating<std::int64_t>(v); }

// Signed overflow is undefined, so the wrapping functions calculate in unsigned, modulo 2^32, and
// convert back: 2147483647 + 1 gives -2147483648.
std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
// The low 32 bits of a product are the same for signed and unsigned operands; 65536 times 65536
// gives 0.
std::int32_t WrapMul(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
// The minimum value has no positive counterpart and comes back unchanged.
std::int32_t WrapNeg(std::int32_t a) { return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(a)); }

std::string FormatFloat(float v) {
  if (!std::isfinite(v)) return SpecialText(v);
  char buf[64];
  // Six digits after the point make seven significant ones, already rounded: 12345678.0f becomes
  // "1.234568e+07" and prints as "1.234568E+07". Neighbouring floats can share a text, so this
  // form need not read back to the same value.
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 6);
  return FromScientific<float>(buf, r.ptr, 7);
}

std::string FormatDouble(double v) {
  if (!std::isfinite(v)) return SpecialText(v);
  char buf[64];
  // Without a precision argument to_chars picks the shortest digits that read back exactly. The
  // longest such text has 24 characters, so the buffer always suffices. Plain form holds below
  // exponent 15, so 1e14 prints all its zeros and 1e15 gives "1E+15".
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  return FromScientific<double>(buf, r.ptr, 15);
}

std::string FormatInt(std::int64_t v) { return std::to_string(v); }

std::optional<std::int32_t> ParseInt32(std::string_view s) { return ParseInteger<std::int32_t>(s); }
std::optional<std::int64_t> ParseInt64(std::string_view s) { return ParseInteger<std::int64_t>(s); }
std::optional<float> ParseFloat(std::string_view s) { return ParseReal<float>(s); }
std::optional<double> ParseDouble(std::string_view s) { return ParseReal<double>(s); }

}  // namespace base
