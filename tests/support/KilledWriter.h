#pragma once
// Crash tests for atomic writes: a child process runs a write and is ended exactly at one stage
// of the first atomic write it makes, through the file layer's write hook.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/io/FileSystemTestHooks.h"

namespace platform::testing {

inline constexpr AtomicWriteStage kEveryAtomicWriteStage[] = {
    AtomicWriteStage::AfterTemporaryWrite, AtomicWriteStage::AfterFlush, AtomicWriteStage::AfterRename};

inline const char* StageName(AtomicWriteStage stage) {
  switch (stage) {
    case AtomicWriteStage::AfterTemporaryWrite: return "after the temporary write";
    case AtomicWriteStage::AfterFlush: return "after the flush";
    case AtomicWriteStage::AfterRename: return "after the rename";
  }
  return "?";
}

// Forks; the child runs `write` and dies at `stage` of its first atomic write. True when the
// child died there (and not by finishing `write` or by any other way).
inline bool WriteKilledAt(AtomicWriteStage stage, const std::function<void()>& write) {
  constexpr int kKilledAtStage = 77;
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    SetAtomicWriteHookForTests([stage](const std::string&, AtomicWriteStage at) {
      if (at == stage) ::_exit(kKilledAtStage);
    });
    write();
    ::_exit(0);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == kKilledAtStage;
}

}  // namespace platform::testing
