#pragma once
// Runs a piece of a test in a child process that is killed when it takes longer than a
// deadline, so that a call that blocks forever fails the test instead of hanging it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace Corvanta::Tests {

// Whether `body` returned true within `seconds` (run in a forked child: its effects on memory
// are lost, its effects on files are not).
inline bool FinishesWithin(unsigned seconds, const std::function<bool()>& body) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    ::alarm(seconds);  // the default action ends the child
    ::_exit(body() ? 0 : 1);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace Corvanta::Tests
