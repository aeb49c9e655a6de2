/*
 * Runs ExpressionEvaluator through a table of short inputs, then through separate tests for
 * variable order, input limits and NUL characters. A table row gives the variables to seed, the
 * entry point to call, the input and the expected result as text. The single parameterised test
 * builds a new evaluator for each row, so no row depends on another or on the order they run in.
 * The limit tests instead reuse one evaluator and one log capture, so the order of their calls and
 * the clearing of the log between the steps matter.
 */
#include "player/engine/ExpressionEvaluator.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/Log.h"

namespace Corvanta::Player {
namespace {

// Picks the evaluator method a row calls. Execute changes the variables and is checked through
// them; the other three are checked by their return value.
enum class Op { Execute, Compare, Eval, EvalInt };

// Rows are brace-initialised by position, so reordering these members or inserting one in the
// middle changes the meaning of every row in the table.
struct Case {
  const char* name;
  std::vector<std::pair<std::string, std::string>> vars;
  Op op;
  std::string input;
  // Execute: the value stored under `target`, or "<false>" when the statement is refused.
  // Compare: "true" / "false". Eval: the text. EvalInt: the decimal value.
  std::string expected;
  // Last and defaulted, so that rows which store nothing can leave it out.
  std::string target = {};
};

// Compared with a std::string below, so the text decides and not the pointer.
const char* kRefused = "<false>";

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name << ": " << c.input; }

class ExpressionEvaluator_Cases : public ::testing::TestWithParam<Case> {};

TEST_P(ExpressionEvaluator_Cases, Evaluates) {
  const Case& c = GetParam();
  ExpressionEvaluator ev;
  // Seeded directly and not through Execute, so a row can hold text that would need quoting in a
  // statement, such as the quotes in EqualsWithEscapedQuotes.
  for (const auto& [k, v] : c.vars) ev.Variables.Set(k, v);
  switch (c.op) {
    case Op::Execute: {
      const bool ok = ev.Execute(c.input);
      if (c.expected == kRefused) {
        EXPECT_FALSE(ok);
        // The refused rows seed no variables, so the expected size is 0 and any stored name would
        // show up here.
        EXPECT_EQ(ev.Variables.size(), c.vars.size()) << "a refused statement stores nothing";
      } else {
        ASSERT_TRUE(ok);
        const std::string* stored = ev.Variables.Find(c.target);
        // ASSERT leaves the test at once, which keeps the dereference below from seeing a null
        // pointer when the target was not stored.
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(*stored, c.expected);
      }
      break;
    }
    case Op::Compare:
      // The result is turned into text so that one expected field serves all four operations.
      EXPECT_EQ(ev.Compare(c.input) ? "true" : "false", c.expected);
      break;
    case Op::Eval:
      EXPECT_EQ(ev.Eval(c.input), c.expected);
      break;
    case Op::EvalInt:
      EXPECT_EQ(std::to_string(ev.EvalInt(c.input)), c.expected);
      break;
  }
}

using V = std::vector<std::pair<std::string, std::string>>;

// Integer limits behave in two ways: ++ and -- wrap (2147483647 becomes -2147483648), while
// computed results clamp (1 / 0 and 99999999999 + 0 both give 2147483647). Fractions are cut
// toward zero, so 5 * 0.5 = 2.5 gives 2 and -7 / 2 gives -3. The literals TRUE and True count as
// 1, so with a1 = 2 and _b = 3 the row NamesAndLiterals gives 2 * 3 + 1 + 1 = 8. An unset name
// equals 0 in a condition, yet a stored "01" does not equal 1, because == compares text.
const Case kCases[] = {
    // Statements.
    {"IncrementUnset", {}, Op::Execute, "visits++", "1", "visits"},
    {"DecrementNonNumber", {{"n", "x"}}, Op::Execute, "n--", "-1", "n"},
    {"IncrementWithBlanks", {{"n", "4"}}, Op::Execute, "  n ++ ", "5", "n"},
    {"IncrementWrapsAtMax", {{"n", "2147483647"}}, Op::Execute, "n++", "-2147483648", "n"},
    {"DecrementWrapsAtMin", {{"n", "-2147483648"}}, Op::Execute, "n--", "2147483647", "n"},
    {"AssignString", {}, Op::Execute, "name = \"Ann\"", "Ann", "name"},
    {"AssignConcatenation", {{"name", "Ann"}, {"suffix", "-san"}}, Op::Execute,
     "full = name .. suffix", "Ann-san", "full"},
    {"AssignCopies", {{"b", "hello"}}, Op::Execute, "a = b", "hello", "a"},
    {"AssignNumber", {}, Op::Execute, "a = 5", "5", "a"},
    {"AssignComputes", {{"score", "4"}}, Op::Execute, "score = score + 1", "5", "score"},
    {"DivisionTruncates", {}, Op::Execute, "x = 7 / 2", "3", "x"},
    {"NegativeDivisionTruncatesTowardZero", {}, Op::Execute, "x = -7 / 2", "-3", "x"},
    {"Modulo", {}, Op::Execute, "x = 7 % 3", "1", "x"},
    {"NegativeModuloKeepsSign", {}, Op::Execute, "x = -7 % 3", "-1", "x"},
    {"DivisionByZeroSaturates", {}, Op::Execute, "x = 1 / 0", "2147483647", "x"},
    {"NegativeDivisionByZeroSaturates", {}, Op::Execute, "x = -1 / 0", "-2147483648", "x"},
    {"ZeroByZeroIsZero", {}, Op::Execute, "x = 0 / 0", "0", "x"},
    {"BooleanLiteralStoresOne", {}, Op::Execute, "flag = true", "1", "flag"},
    {"EmptyStatement", {}, Op::Execute, "", kRefused},
    {"EmptyName", {}, Op::Execute, "   = 3", kRefused},
    {"NoOperator", {}, Op::Execute, "visits", kRefused},
    {"OnlyIncrement", {}, Op::Execute, " ++ ", kRefused},
    {"EqualsAtStart", {}, Op::Execute, "= 3", kRefused},

    // Values.
    {"StringLiteral", {}, Op::Eval, " \"a b\" ", "a b"},
    {"LoneQuote", {}, Op::Eval, "\"", ""},
    {"EscapedQuotes", {}, Op::Eval, R"("say \"hi\"")", "say \"hi\""},
    {"DotsInsideQuotes", {}, Op::Eval, R"("a\"..\"b")", "a\"..\"b"},
    {"ConcatenationOutsideQuotes", {{"x", "1"}, {"y", "2"}}, Op::Eval, R"(x.."-"..y)", "1-2"},
    {"ConcatenationOfArithmetic", {}, Op::Eval, R"("n=" .. 1 + 2)", "n=3"},
    {"ConcatenationAfterQuotedDots", {{"v", "!"}}, Op::Eval, R"("a..b" .. v)", "a..b!"},
    {"DigitsUnchanged", {}, Op::Eval, " 0042 ", "0042"},
    {"OtherScriptDigitsUnchanged", {}, Op::Eval, "\u0664\u0662\u00BD", "\u0664\u0662\u00BD"},
    {"UnsetNameIsEmpty", {}, Op::Eval, "missing", ""},
    {"TrueIsOne", {}, Op::Eval, "True", "1"},
    {"FalseIsAName", {}, Op::Eval, "false", ""},
    {"StoredBooleanLiteralWins", {{"TRUE", "yes"}}, Op::Eval, "TRUE", "yes"},
    {"NonAsciiName", {{"счёт", "5"}}, Op::Eval, "счёт", "5"},

    // Arithmetic.
    {"IncompleteIsZero", {}, Op::EvalInt, "1 +", "0"},
    {"Parentheses", {}, Op::EvalInt, "(1 + 2) * 3", "9"},
    {"UnaryMinus", {}, Op::EvalInt, "2 * -3", "-6"},
    {"LeftToRight", {}, Op::EvalInt, "10 - 2 - 3", "5"},
    {"LargeSaturates", {}, Op::EvalInt, "99999999999 + 0", "2147483647"},
    {"NamesAndLiterals", {{"a1", "2"}, {"_b", "3"}}, Op::EvalInt, "a1 * _b + TRUE + True", "8"},
    {"NonNumberValueIsZero", {{"a", "abc"}}, Op::EvalInt, "a + 1", "1"},
    {"ComparisonGivesOne", {}, Op::EvalInt, "3 > 2", "1"},
    {"WordOperatorsAreNames", {}, Op::EvalInt, "7 div 2", "0"},
    {"NonAsciiNameIsNotAVariable", {{"счёт", "5"}}, Op::EvalInt, "счёт + 1", "0"},
    {"NonAsciiNameAssigned", {{"счёт", "5"}}, Op::Execute, "x = счёт + 1", "0", "x"},
    {"Fraction", {}, Op::EvalInt, "5 * 0.5", "2"},

    // Conditions.
    {"FlagSet", {{"flag", "1"}}, Op::Compare, "flag", "true"},
    {"FlagUnset", {}, Op::Compare, "flag", "false"},
    {"FlagHoldingTrueText", {{"flag", "true"}}, Op::Compare, "flag", "false"},
    {"UnsetEqualsZero", {}, Op::Compare, "flag == 0", "true"},
    {"ZeroEqualsUnset", {}, Op::Compare, "0 == flag", "true"},
    {"UnsetNotEqualZero", {}, Op::Compare, "count != 0", "false"},
    {"AndWithUnset", {{"a", "3"}}, Op::Compare, "a > 2 && b", "false"},
    {"AndBothTrue", {{"a", "3"}, {"b", "1"}}, Op::Compare, "a > 2 && b", "true"},
    {"ParenthesisedOr", {{"a", "3"}}, Op::Compare, "(a == 3) || (b == 1)", "true"},
    {"ParenthesisedAnd", {{"a", "3"}}, Op::Compare, "(a == 3) && (b == 1)", "false"},
    {"StringEquals", {{"route", "b"}}, Op::Compare, "route == \"b\"", "true"},
    {"StringNotEquals", {{"route", "b"}}, Op::Compare, "route != \"b\"", "false"},
    {"StringEqualsAndFlag", {{"route", "b"}, {"met", "1"}}, Op::Compare,
     "route == \"b\" && met", "true"},
    {"OrShortCircuits", {{"b", "2"}}, Op::Compare, "a == 1 || b == 2", "true"},
    {"EqualsWithEscapedQuotes", {{"q", "say \"hi\""}}, Op::Compare, R"(q == "say \"hi\"")",
     "true"},
    {"EqualsConcatenation", {{"g", "HiAnn"}, {"name", "Ann"}}, Op::Compare,
     R"(g == "Hi" .. name)", "true"},
    {"TextComparisonIsOrdinal", {{"n", "01"}}, Op::Compare, "n == 1", "false"},
    {"GreaterOrEqual", {{"score", "3"}}, Op::Compare, "score >= 3", "true"},
    {"LessThan", {{"a", "1"}, {"b", "2"}}, Op::Compare, "a < b", "true"},
    {"LiteralTrue", {}, Op::Compare, "true", "true"},
    {"LiteralTRUE", {}, Op::Compare, "TRUE", "true"},
    {"LiteralTrueCapital", {}, Op::Compare, "True", "true"},
    {"LiteralMixedCaseIsAName", {}, Op::Compare, "tRUE", "false"},
    {"LiteralFalse", {}, Op::Compare, "false", "false"},
    {"NegativeIsFalse", {}, Op::Compare, "-1", "false"},
    {"MalformedIsFalse", {}, Op::Compare, "1 +", "false"},
    {"EmptyIsFalse", {}, Op::Compare, "", "false"},
};

// The row's name becomes part of the test name, so it must be unique in the table and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, ExpressionEvaluator_Cases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExpressionEvaluator_Variables, KeepInsertionOrderAndPlace) {
  ExpressionEvaluator ev;
  ASSERT_TRUE(ev.Execute("b = 1"));
  ASSERT_TRUE(ev.Execute("a = 2"));
  // Raises b from 1 to 2 in place. Were the entry removed and added again, b would come after a
  // and the comparison below would fail.
  ASSERT_TRUE(ev.Execute("b++"));
  std::vector<std::pair<std::string, std::string>> seen(ev.Variables.begin(), ev.Variables.end());
  EXPECT_EQ(seen, (V{{"b", "2"}, {"a", "2"}}));
  EXPECT_EQ(ev.GetInt("b"), 2);
  // The argument is looked up as it stands. No variable is called " 7 ", so the result is 0, the
  // value of an unset name.
  EXPECT_EQ(ev.GetInt(" 7 "), 0) << "GetInt reads a name, not a number";
}

// Expression text comes from the server: oversized or deeply nested input is refused before it
// reaches the XPath parser, with a log line, and an ordinary expression near the limits works.
TEST(ExpressionEvaluator_Limits, RefusesOversizedAndDeepInput) {
  // Has to exist before the first refused call, since the warnings are counted from it.
  base::LogCapture log;
  ExpressionEvaluator ev;
  // One digit plus MaxExpressionLength blanks is exactly one character over the limit. Apart from
  // the blanks the text is just the number 1, so the empty and zero results below come from its
  // length and not from its content.
  const std::string longSum = "1" + std::string(ExpressionEvaluator::MaxExpressionLength, ' ');
  EXPECT_FALSE(ev.Compare(longSum));
  EXPECT_EQ(ev.Eval(longSum), "");
  EXPECT_EQ(ev.EvalInt(longSum), 0);
  EXPECT_FALSE(ev.Execute("x = " + longSum));
  // The refused assignment must not leave x behind, not even with an empty value.
  EXPECT_EQ(ev.Variables.Find("x"), nullptr);
  // One warning for each of the four calls above: Compare, Eval, EvalInt and Execute.
  EXPECT_EQ(log.Count(base::LogLevel::Warning, "longer than the limit"), 4);

  const int limit = ExpressionEvaluator::MaxNestingDepth;
  // As many opening parentheses as the limit allows around a 2, so adding 1 outside them gives 3.
  // The next string has one pair more and must be refused.
  const std::string atLimit = std::string(limit, '(') + "2" + std::string(limit, ')');
  const std::string beyond = "(" + atLimit + ")";
  // Drops the four length warnings, so that the next check can demand an empty log.
  log.Clear();
  EXPECT_EQ(ev.EvalInt(atLimit + " + 1"), 3);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(ev.EvalInt(beyond + " + 1"), 0);
  EXPECT_FALSE(ev.Compare(beyond));
  // EvalInt and Compare each log once for the string that is one level too deep.
  EXPECT_EQ(log.Count(base::LogLevel::Warning, "nesting depth"), 2);

  // A flat chain far past what a recursive XPath parser allows still ends (as an error, 0),
  // and a long chain of conditions stays quick.
  std::string chain = "1";
  while (chain.size() + 2 <= ExpressionEvaluator::MaxExpressionLength) chain += "+1";
  // The loop adds "+1" while it still fits, so the chain passes the length check. A chain of n
  // ones has 2n - 1 characters, hence the sum is (size + 1) / 2: "1+1+1" has 5 characters and
  // gives 3.
  const int sum = ev.EvalInt(chain);
  EXPECT_TRUE(sum == 0 || sum == static_cast<int>(chain.size() + 1) / 2) << sum;
  std::string ors = "a";
  while (ors.size() + 3 <= ExpressionEvaluator::MaxExpressionLength) ors += "||a";
  // The name a is still unset here, so each operand is false and no || can stop early; the whole
  // chain has to be worked through.
  EXPECT_FALSE(ev.Compare(ors));
  std::string cats = "a";
  while (cats.size() + 3 <= ExpressionEvaluator::MaxExpressionLength) cats += "..a";
  // Must come after the Compare above, which relies on a being unset.
  ev.Variables.Set("a", "x");
  // Each operand yields the single character x, so the length counts operands. "a..a..a" has 7
  // characters and (7 + 2) / 3 = 3 operands.
  EXPECT_EQ(ev.Eval(cats).size(), (cats.size() + 2) / 3);
}

// The lengths are passed explicitly because a std::string built from a plain literal would end at
// the NUL. The result has to be 0 whether the NUL is the last character or more text follows it.
TEST(ExpressionEvaluator_Limits, NulIsRefused) {
  ExpressionEvaluator ev;
  EXPECT_EQ(ev.EvalInt(std::string("1)\0", 3)), 0);
  EXPECT_EQ(ev.EvalInt(std::string("1)\0+(5", 6)), 0);
}

}  // namespace
}  // namespace Corvanta::Player
