#pragma once
// Test-only hooks into the file layer.
#include <functional>
#include <string>

namespace platform {

// Called by WriteAllBytesAtomic after the temporary file is written and flushed and before it
// is renamed over the target (a crash test ends the process here). Empty removes it.
void SetAtomicWriteHookForTests(std::function<void(const std::string& path)> hook);

}  // namespace platform
