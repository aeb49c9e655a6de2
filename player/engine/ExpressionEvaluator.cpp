#include "player/engine/ExpressionEvaluator.h"

// Sections: text helpers, statements, values, arithmetic (XPath), conditions.

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <exception>

#include "base/Log.h"
#include "base/Numbers.h"
#include "base/Unicode.h"
#include "base/Utf.h"

namespace Corvanta::Player {

namespace {

// ---- text helpers ----

bool IsBooleanLiteral(std::string_view name) {
  return name == "true" || name == "True" || name == "TRUE";
}

bool IsArithmeticChar(char c) {
  switch (c) {
    case '*': case '+': case '-': case '/': case '%': case '|': case '&': case '(': case ')':
      return true;
    default:
      return false;
  }
}

// Index of the first ".." that lies outside a quoted string, or npos. A quote preceded by a
// backslash is escaped and does not open or close a string.
std::size_t FindConcatenation(std::string_view s) {
  const std::size_t first = s.find("..");
  if (first == std::string_view::npos) return first;
  bool inQuotes = false;
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    const char c = s[i];
    if (c == '"' && !(i > 0 && s[i - 1] == '\\')) {
      inQuotes = !inQuotes;
    } else if (c == '.' && s[i + 1] == '.' && !inQuotes) {
      return i;
    }
  }
  return std::string_view::npos;
}

std::string Unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '"') {
      out += '"';
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Every UTF-16 code unit is a number character (Nd, Nl, No); true for the empty text. A
// character outside the basic plane is two surrogate units, neither of them a number.
bool AllNumberChars(std::string_view s) {
  bool ascii = true;
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  if (ascii) return true;
  for (char16_t u : base::Utf8ToUtf16(s)) {
    if (!base::IsNumber(u)) return false;
  }
  return true;
}

bool TooLong(std::string_view text, const char* what) {
  if (text.size() <= ExpressionEvaluator::MaxExpressionLength) return false;
  base::LogWarning(std::string("Expression: ") + what + " of " + std::to_string(text.size()) +
                   " bytes is longer than the limit of " +
                   std::to_string(ExpressionEvaluator::MaxExpressionLength) + "; ignored");
  return true;
}

// ---- arithmetic (XPath) ----

// The document numeric expressions are evaluated against. Immutable once built.
const pugi::xml_document& EmptyDocument() {
  struct Holder {
    pugi::xml_document doc;
    Holder() { doc.load_string("<r/>"); }
  };
  static const Holder holder;
  return holder.doc;
}

// What the one pass that builds the XPath text does with each byte: names are replaced, nesting
// is counted, a NUL is refused, everything else is written as its spelling: a blank on both
// sides of + - *, "div" for / and "mod" for %, any other byte as it is.
enum CharClass : unsigned char { kWrite, kNamePart, kNameStart, kNest, kUnnest, kNul };

struct CharRule {
  char spelling[8];
  unsigned char length;
  unsigned char cls;
};

constexpr std::array<CharRule, 256> kCharRules = [] {
  std::array<CharRule, 256> t{};
  for (int c = 0; c < 256; ++c) {
    t[c].spelling[0] = static_cast<char>(c);
    t[c].length = 1;
    t[c].cls = kWrite;
  }
  auto spell = [&](char c, const char* text, unsigned char length) {
    auto& rule = t[static_cast<unsigned char>(c)];
    for (unsigned char k = 0; k < length; ++k) rule.spelling[k] = text[k];
    rule.length = length;
  };
  spell('+', " + ", 3);
  spell('-', " - ", 3);
  spell('*', " * ", 3);
  spell('/', " div ", 5);
  spell('%', " mod ", 5);
  for (int c = 'a'; c <= 'z'; ++c) t[c].cls = kNameStart;
  for (int c = 'A'; c <= 'Z'; ++c) t[c].cls = kNameStart;
  t['_'].cls = kNameStart;
  for (int c = '0'; c <= '9'; ++c) t[c].cls = kNamePart;
  t['('].cls = t['['].cls = kNest;
  t[')'].cls = t[']'].cls = kUnnest;
  t[0].cls = kNul;
  return t;
}();

const CharRule& RuleOf(char c) { return kCharRules[static_cast<unsigned char>(c)]; }

// number(...) of a complete XPath text against the empty document, truncated and saturated.
std::int32_t EvaluateNumber(const char* xpath) {
  try {
    const pugi::xpath_query query(xpath);
    return base::DoubleToInt32(query.evaluate_number(pugi::xpath_node(EmptyDocument())));
  } catch (const pugi::xpath_exception&) {
    return 0;  // malformed arithmetic is simply 0
  } catch (const std::exception& e) {
    base::LogWarning(std::string("Expression: evaluation failed: ") + e.what());
    return 0;
  }
}

// Trim as a view into `s` (trimming only drops a prefix and a suffix); the common case, no
// blank at either end, costs two byte tests.
std::string_view TrimView(std::string_view s) {
  auto plainEnd = [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b > 0x20 && b < 0x80;  // no ASCII blank lies above the space
  };
  if (s.empty() || (plainEnd(s.front()) && plainEnd(s.back()))) return s;
  const std::size_t start = s.size() - base::TrimStart(s).size();
  return s.substr(start, base::Trim(s).size());
}

}  // namespace

// ---- statements ----

bool ExpressionEvaluator::Execute(std::string_view statement) {
  if (statement.empty()) return false;
  if (TooLong(statement, "statement")) return false;

  const std::size_t eq = statement.find('=');
  if (eq != std::string_view::npos && eq >= 1) {
    std::string name = base::Trim(statement.substr(0, eq));
    if (name.empty()) return false;
    std::string value = EvalText(statement.substr(eq + 1));
    Variables.Set(name, std::move(value));
    return true;
  }

  const std::string trimmed = base::Trim(statement);
  const std::string_view t = trimmed;
  if (t.size() < 2) return false;
  const std::string_view op = t.substr(t.size() - 2);
  const bool increment = op == "++";
  if (!increment && op != "--") return false;
  const std::string name = base::TrimEnd(t.substr(0, t.size() - 2));
  if (name.empty()) return false;
  const std::int32_t current = GetInt(name);
  Variables.Set(name, base::FormatInt(increment ? base::WrapAdd(current, 1)
                                                : base::WrapSub(current, 1)));
  return true;
}

// ---- values ----

std::string ExpressionEvaluator::Eval(std::string_view expression) {
  if (TooLong(expression, "expression")) return std::string();
  return EvalText(expression);
}

// Concatenation splits at the first ".." outside quotes and evaluates both sides; the right
// side is split again, so a chain is handled by this loop instead of by recursion.
std::string ExpressionEvaluator::EvalText(std::string_view expression) {
  std::string result;
  std::string_view rest = TrimView(expression);
  for (;;) {
    const std::size_t at = FindConcatenation(rest);
    if (at == std::string_view::npos) {
      if (result.empty()) return EvalSingle(rest);
      result += EvalSingle(rest);
      return result;
    }
    result += EvalSingle(TrimView(rest.substr(0, at)));
    rest = TrimView(rest.substr(at + 2));
  }
}

std::string ExpressionEvaluator::EvalSingle(std::string_view s) {
  if (!s.empty() && s.front() == '"' && s.back() == '"') {
    if (s.size() < 2) return std::string();
    return Unescape(s.substr(1, s.size() - 2));
  }
  if (std::any_of(s.begin(), s.end(), IsArithmeticChar)) return base::FormatInt(EvalIntText(s));
  if (AllNumberChars(s)) return std::string(s);
  return GetValue(s);
}

std::string ExpressionEvaluator::GetValue(std::string_view name) const {
  if (!name.empty()) {
    if (const std::string* value = Variables.Find(std::string(name))) return *value;
  }
  if (IsBooleanLiteral(name)) return "1";
  return std::string();
}

std::int32_t ExpressionEvaluator::GetInt(std::string_view name) const {
  const std::string* value = name.empty() ? nullptr : Variables.Find(std::string(name));
  const std::string_view text = value ? std::string_view(*value)
                                : IsBooleanLiteral(name) ? std::string_view("1")
                                                         : std::string_view();
  // Up to nine plain digits cannot overflow: read them here, the rest through the parser.
  const bool negative = !text.empty() && text[0] == '-';
  const std::string_view digits = text.substr(negative ? 1 : 0);
  if (!digits.empty() && digits.size() <= 9 &&
      std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    std::int32_t v = 0;
    for (char c : digits) v = v * 10 + (c - '0');
    return negative ? -v : v;
  }
  if (auto parsed = base::ParseInt32(text)) return *parsed;
  return IsBooleanLiteral(name) ? 1 : 0;
}

// ---- arithmetic ----

std::int32_t ExpressionEvaluator::EvalInt(std::string_view expression) {
  if (TooLong(expression, "expression")) return 0;
  return EvalIntText(expression);
}

// Every match of [a-zA-Z_][a-zA-Z0-9_]* (ASCII only) becomes the decimal value of that name,
// and the operators are spelled out for XPath, in one pass. Nesting beyond the limit is refused
// before the XPath parser sees it, and so is a NUL (the query text would end there).
std::int32_t ExpressionEvaluator::EvalIntText(std::string_view expression) const {
  // Worst case per input character: a one-letter name giving "-2147483648", its '-' spelled
  // " - ": 13 characters; spellings are copied 8 bytes at a time, hence the slack.
  constexpr std::string_view kOpen = "number(";
  std::string& xpath = xpathBuffer_;
  const std::size_t bound = kOpen.size() + expression.size() * 13 + 16;
  if (xpath.size() < bound) xpath.resize(bound);
  char* out = xpath.data();
  std::memcpy(out, kOpen.data(), kOpen.size());
  out += kOpen.size();
  int depth = 0;
  const std::size_t n = expression.size();
  std::size_t i = 0;
  while (i < n) {
    const CharRule& rule = RuleOf(expression[i]);
    if (rule.cls == kNameStart) {
      const std::size_t start = i;
      ++i;
      while (i < n && (RuleOf(expression[i]).cls == kNameStart ||
                       RuleOf(expression[i]).cls == kNamePart)) {
        ++i;
      }
      const std::int32_t value = GetInt(expression.substr(start, i - start));
      if (value < 0) {
        std::memcpy(out, " - ", 3);
        out += 3;
      }
      const std::uint32_t magnitude =
          value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
      out = std::to_chars(out, out + 10, magnitude).ptr;
      continue;
    }
    if (rule.cls >= kNest) {
      if (rule.cls == kNul) return 0;
      if (rule.cls == kUnnest) {
        if (depth > 0) --depth;
      } else if (++depth > MaxNestingDepth) {
        base::LogWarning("Expression: nesting depth is above the limit of " +
                         std::to_string(MaxNestingDepth) + "; result 0");
        return 0;
      }
    }
    std::memcpy(out, rule.spelling, sizeof rule.spelling);
    out += rule.length;
    ++i;
  }
  *out++ = ')';
  *out = '\0';
  return EvaluateNumber(xpath.c_str());
}

// ---- conditions ----

bool ExpressionEvaluator::Compare(std::string_view condition) {
  if (TooLong(condition, "condition")) return false;
  return CompareText(condition);
}

bool ExpressionEvaluator::CompareText(std::string_view condition) {
  for (;;) {
    if (condition.empty()) return false;
    if (condition.find('(') != std::string_view::npos &&
        condition.find('"') == std::string_view::npos) {
      return MathCompare(condition);
    }
    const std::size_t orAt = condition.find("||");
    if (orAt != std::string_view::npos && orAt >= 1) {
      if (CompareText(condition.substr(0, orAt))) return true;
      condition = condition.substr(orAt + 2);
      continue;
    }
    const std::size_t andAt = condition.find("&&");
    if (andAt != std::string_view::npos && andAt >= 1) {
      if (!CompareText(condition.substr(0, andAt))) return false;
      condition = condition.substr(andAt + 2);
      continue;
    }
    constexpr auto npos = std::string_view::npos;
    const std::size_t eq = condition.find("==");
    const std::size_t ne = condition.find("!=");
    const bool eqUsable = eq != npos && eq >= 1;
    const bool neUsable = ne != npos && ne >= 1;
    if (!eqUsable && !neUsable) return MathCompare(condition);

    auto isEquals = [](const std::string& a, const std::string& b) {
      return a == b || (a.empty() && b == "0") || (b.empty() && a == "0");
    };
    if (!eqUsable || (ne != npos && ne <= eq)) {
      return !isEquals(EvalText(condition.substr(0, ne)), EvalText(condition.substr(ne + 2)));
    }
    return isEquals(EvalText(condition.substr(0, eq)), EvalText(condition.substr(eq + 2)));
  }
}

bool ExpressionEvaluator::MathCompare(std::string_view text) const {
  std::string replaced;
  replaced.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool pair = i + 1 < text.size() && text[i + 1] == c;
    if (pair && c == '|') {
      replaced += '+';
      ++i;
    } else if (pair && c == '&') {
      replaced += '*';
      ++i;
    } else if (pair && c == '=') {
      replaced += '=';
      ++i;
    } else {
      replaced += c;
    }
  }
  return EvalIntText(replaced) > 0;
}

}  // namespace Corvanta::Player
