#pragma once
// The renderer's worker threads. A render splits its target into fixed bands of rows; each
// band is drawn by one thread, every draw in order, so a pixel sees the same operations in the
// same order whichever thread draws it: the bytes do not depend on the thread count.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::render_internal {

class Workers {
 public:
  using Job = void (*)(void* context, int worker, int band);

  static Workers& Get();
  ~Workers();

  // Threads taking part in a render, the caller included (at least 1).
  int count() const { return count_; }
  // 0: one per hardware thread, at most kMaxThreads.
  void SetCount(int n);
  static constexpr int kMaxThreads = 8;

  // Runs job(context, worker, band) for every band in [0, bands) and returns when all are done.
  // worker is 0 for the caller, 1.. for the threads. Not re-entrant.
  void Run(int bands, Job job, void* context);

 private:
  Workers();
  void Start(int threads);
  void Stop();
  void Loop(int worker);
  void Work(int worker);

  int count_ = 1;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::uint64_t generation_ = 0;
  bool stopping_ = false;
  int busy_ = 0;
  Job job_ = nullptr;
  void* context_ = nullptr;
  int bands_ = 0;
  std::atomic<int> next_{0};
};

}  // namespace platform::render_internal
