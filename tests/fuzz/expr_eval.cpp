// Expression text from downloaded chapters: statements, conditions and values on arbitrary
// bytes must end quickly without crashing, whatever the nesting or length.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Log.h"
#include "player/engine/ExpressionEvaluator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    base::SetLogSink([](base::LogLevel, const std::string&) {});
    return true;
  }();
  (void)quiet;

  const std::string_view input(reinterpret_cast<const char*>(data), size);
  Corvanta::Player::ExpressionEvaluator ev;
  ev.Variables.Set("a", "3");
  ev.Variables.Set("name", "Ann");
  ev.Variables.Set("big", "2147483647");
  ev.Variables.Set("text", "true");

  (void)ev.Compare(input);
  (void)ev.Eval(input);
  (void)ev.EvalInt(input);
  (void)ev.Execute(input);
  // What a statement stored is read back by later conditions.
  for (const auto& [name, value] : ev.Variables) {
    (void)ev.GetInt(name);
    (void)ev.Compare(value);
  }
  return 0;
}
