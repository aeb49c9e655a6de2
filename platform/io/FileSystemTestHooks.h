#pragma once
// Test-only hooks into the file layer.
#include <functional>
#include <string>

namespace platform {

// The points of WriteAllBytesAtomic at which the hook is called, in order: the temporary file
// is written but not yet flushed; it is flushed and closed but not yet renamed over the target;
// it is renamed but the folder is not yet flushed.
enum class AtomicWriteStage { AfterTemporaryWrite, AfterFlush, AfterRename };

// Called by WriteAllBytesAtomic at each stage (a crash test ends the process there). Empty
// removes it.
void SetAtomicWriteHookForTests(std::function<void(const std::string& path, AtomicWriteStage stage)> hook);

}  // namespace platform
