/*
 * Shares the bands of one job among the calling thread and a pool of sleeping threads. Run
 * publishes the job under the mutex and raises the generation, which wakes Loop in each pool
 * thread; all of them then draw band numbers from one atomic counter in Work. The pool thread that
 * brings busy_ to zero wakes the caller.
 */
#include "platform/render/internal/Workers.h"

#include <algorithm>

namespace platform::render_internal {

Workers& Workers::Get() {
  static Workers w;
  return w;
}

Workers::Workers() { SetCount(0); }

Workers::~Workers() { Stop(); }

void Workers::SetCount(int n) {
  if (n <= 0) n = static_cast<int>(std::thread::hardware_concurrency());
  n = std::clamp(n, 1, kMaxThreads);
  if (n == count_ && static_cast<int>(threads_.size()) == n - 1) return;
  Stop();
  count_ = n;
}

void Workers::Start(int threads) {
  stopping_ = false;
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this, i] { Loop(i + 1); });
}

void Workers::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
  threads_.clear();
  stopping_ = false;
}

void Workers::Work(int worker) {
  // Each fetch_add hands a band to exactly one thread; a number at or past bands_ ends the loop.
  for (int band = next_.fetch_add(1); band < bands_; band = next_.fetch_add(1)) job_(context_, worker, band);
}

void Workers::Loop(int worker) {
  std::uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
      if (stopping_) return;
      seen = generation_;
    }
    Work(worker);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (--busy_ == 0) done_.notify_one();
    }
  }
}

void Workers::Run(int bands, Job job, void* context) {
  if (count_ <= 1 || bands <= 1) {
    for (int b = 0; b < bands; ++b) job(context, 0, b);
    return;
  }
  if (threads_.empty()) Start(count_ - 1);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = job;
    context_ = context;
    bands_ = bands;
    next_.store(0);
    // The caller is not counted: with count_ 4, three pool threads must report back, even those
    // that got no band.
    busy_ = static_cast<int>(threads_.size());
    ++generation_;
  }
  wake_.notify_all();
  Work(0);
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [&] { return busy_ == 0; });
}

}  // namespace platform::render_internal
