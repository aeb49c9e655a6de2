// Evaluating an arithmetic expression with two variables, against handing the XPath evaluator
// the already-substituted text directly: what the evaluator adds on top of XPath itself.
#include <pugixml.hpp>

#include <string>

#include "common/BenchMain.h"
#include "player/engine/ExpressionEvaluator.h"

namespace {

// Six operators, two variables.
const char* const kExpression = "(score + bonus) * 3 - score / 2 + bonus % 5";
// The same after names are replaced and operators spelled out, as the evaluator builds it.
const char* const kXPath = "number((42   +   7)   *   3   -   42  div  2   +   7  mod  5)";

void EvalArith(benchmark::State& state) {
  Corvanta::Player::ExpressionEvaluator ev;
  ev.Variables.Set("score", "42");
  ev.Variables.Set("bonus", "7");
  if (ev.Eval(kExpression) != "128") state.SkipWithError("wrong result");
  for (auto _ : state) benchmark::DoNotOptimize(ev.Eval(kExpression));
}

void XPathDirect(benchmark::State& state) {
  pugi::xml_document doc;
  doc.load_string("<r/>");
  const pugi::xpath_node context(doc);
  for (auto _ : state) {
    const pugi::xpath_query query(kXPath);
    benchmark::DoNotOptimize(query.evaluate_number(context));
  }
}

}  // namespace

BENCHMARK(EvalArith)->Name("expr.eval_arith");
BENCHMARK(XPathDirect)->Name("expr.eval_arith@pugixml_xpath");
