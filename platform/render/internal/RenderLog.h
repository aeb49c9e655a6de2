#pragma once
// Problems found while drawing repeat every frame; each distinct message is logged once until
// Graphics::Reset (or ForgetLoggedProblems) so that a broken draw gives one line, not sixty a
// second.
#include <string>

namespace platform::render_internal {

void LogProblemOnce(const std::string& message);
void ForgetLoggedProblems();

}  // namespace platform::render_internal
