#pragma once
// An asynchronous operation that routines can wait for (scene loads, asset loads). The producer
// sets progress and completes it on the main thread; `co_await WaitUntilDone(op)` in a routine
// goes on without losing a frame when the operation is already done.
#include <memory>

namespace platform {

class AsyncOperation {
 public:
  bool isDone() const { return done_; }
  // 0..1; 1 once done.
  float progress() const { return done_ ? 1.0f : progress_; }

  // Producer side.
  void SetProgress(float p) { progress_ = p < 0 ? 0 : (p > 1 ? 1 : p); }
  void Complete() { done_ = true; }

 private:
  bool done_ = false;
  float progress_ = 0;
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

}  // namespace platform
