/*
 * Filters repeated problem messages through one set built on first use, where a single insert both
 * tests a text and records it.
 */
#include "platform/render/internal/RenderLog.h"

#include <unordered_set>

#include "base/Log.h"

namespace platform::render_internal {

namespace {
std::unordered_set<std::string>& Logged() {
  static std::unordered_set<std::string> logged;
  return logged;
}
}  // namespace

void LogProblemOnce(const std::string& message) {
  if (Logged().insert(message).second) base::LogError(message);
}

void ForgetLoggedProblems() { Logged().clear(); }

}  // namespace platform::render_internal
