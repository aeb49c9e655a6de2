#include "player/engine/ExpressionEvaluator.h"

// Sections: text helpers, statements, values, arithmetic (XPath), conditions.

#include <pugixml.hpp>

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

bool IsIdentifierStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsIdentifierPart(char c) { return IsIdentifierStart(c) || (c >= '0' && c <= '9'); }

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

std::int32_t EvalNumber(std::string_view text) {
  int depth = 0;
  int maxDepth = 0;
  for (char c : text) {
    if (c == '(' || c == '[') {
      if (++depth > maxDepth) maxDepth = depth;
    } else if ((c == ')' || c == ']') && depth > 0) {
      --depth;
    } else if (c == '\0') {
      return 0;  // XPath text ends at a NUL; whatever follows could not be meant
    }
  }
  if (maxDepth > ExpressionEvaluator::MaxNestingDepth) {
    base::LogWarning("Expression: nesting depth " + std::to_string(maxDepth) +
                     " is above the limit of " +
                     std::to_string(ExpressionEvaluator::MaxNestingDepth) + "; result 0");
    return 0;
  }

  std::string xpath;
  xpath.reserve(text.size() * 2 + 16);
  xpath += "number(";
  for (char c : text) {
    switch (c) {
      case '+': xpath += " + "; break;
      case '-': xpath += " - "; break;
      case '*': xpath += " * "; break;
      case '/': xpath += " div "; break;
      case '%': xpath += " mod "; break;
      default: xpath += c; break;
    }
  }
  xpath += ')';

  try {
    const pugi::xpath_query query(xpath.c_str());
    return base::DoubleToInt32(query.evaluate_number(pugi::xpath_node(EmptyDocument())));
  } catch (const pugi::xpath_exception&) {
    return 0;  // malformed arithmetic is simply 0
  } catch (const std::exception& e) {
    base::LogWarning(std::string("Expression: evaluation failed: ") + e.what());
    return 0;
  }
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
  std::string rest = base::Trim(expression);
  for (;;) {
    const std::size_t at = FindConcatenation(rest);
    if (at == std::string::npos) {
      if (result.empty()) return EvalSingle(rest);
      result += EvalSingle(rest);
      return result;
    }
    result += EvalSingle(base::Trim(std::string_view(rest).substr(0, at)));
    rest = base::Trim(std::string_view(rest).substr(at + 2));
  }
}

std::string ExpressionEvaluator::EvalSingle(std::string_view s) {
  if (!s.empty() && s.front() == '"' && s.back() == '"') {
    if (s.size() < 2) return std::string();
    return Unescape(s.substr(1, s.size() - 2));
  }
  for (char c : s) {
    if (IsArithmeticChar(c)) return base::FormatInt(EvalIntText(s));
  }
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
  if (auto parsed = base::ParseInt32(GetValue(name))) return *parsed;
  return IsBooleanLiteral(name) ? 1 : 0;
}

// ---- arithmetic ----

std::int32_t ExpressionEvaluator::EvalInt(std::string_view expression) {
  if (TooLong(expression, "expression")) return 0;
  return EvalIntText(expression);
}

// Every match of [a-zA-Z_][a-zA-Z0-9_]* (ASCII only) becomes the decimal value of that name.
std::int32_t ExpressionEvaluator::EvalIntText(std::string_view expression) const {
  std::string text;
  text.reserve(expression.size() + 16);
  std::size_t i = 0;
  while (i < expression.size()) {
    if (!IsIdentifierStart(expression[i])) {
      text += expression[i++];
      continue;
    }
    const std::size_t start = i;
    while (i < expression.size() && IsIdentifierPart(expression[i])) ++i;
    text += base::FormatInt(GetInt(expression.substr(start, i - start)));
  }
  return EvalNumber(text);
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
