#pragma once
// The chapter's variables and the two kinds of expression scripts carry: statements that assign
// («score = score + 1», «visits++») and conditions that test («route == "b" && met»).
//
// Values are text. Arithmetic replaces every ASCII identifier by its integer value and hands the
// result to an XPath 1.0 `number(...)` evaluation, so only numbers, + - * / %, unary minus,
// parentheses and the comparisons take effect; the double result is truncated and saturated to
// int32, NaN or any XPath error giving 0.
//
// Expression text comes from downloaded chapters, so every public operation refuses text longer
// than MaxExpressionLength bytes, and arithmetic refuses nesting deeper than MaxNestingDepth,
// logging a warning and giving false / 0 / "".
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/OrderedMap.h"

namespace Corvanta::Player {

class ExpressionEvaluator {
 public:
  static constexpr std::size_t MaxExpressionLength = 4096;
  static constexpr int MaxNestingDepth = 64;

  // Name to value, in the order the names were first set. Missing names read as "" (text) or 0.
  base::OrderedMap<std::string, std::string> Variables;

  // Runs one statement; false when it is not understood (nothing is stored then).
  bool Execute(std::string_view statement);
  // Tests a condition: || weakest, then &&, left to right with short-circuit; == and != compare
  // texts; parentheses, <, >, <=, >= and bare names are numeric.
  bool Compare(std::string_view condition);
  // The value of an expression as text.
  std::string Eval(std::string_view expression);
  // The integer value of an arithmetic expression.
  std::int32_t EvalInt(std::string_view expression);
  // The variable's value read as an integer; a boolean literal name reads as 1.
  std::int32_t GetInt(std::string_view name) const;

 private:
  std::string EvalText(std::string_view expression);
  std::string EvalSingle(std::string_view trimmed);
  std::int32_t EvalIntText(std::string_view expression) const;
  bool CompareText(std::string_view condition);
  bool MathCompare(std::string_view text) const;
  std::string GetValue(std::string_view name) const;

  // Scratch space for the XPath text, kept between evaluations (it is only ever grown).
  mutable std::string xpathBuffer_;
};

}  // namespace Corvanta::Player
