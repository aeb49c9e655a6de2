#pragma once
// Fixture for the downloading providers: a fresh App, shared HTTP client and downloader per
// test, short time-outs, and frame ticking with a bounded wait. Servers come from
// tests/platform/HttpTestServer.h and listen on 127.0.0.1 only.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <chrono>
#include <functional>
#include <thread>

#include "base/Log.h"
#include "platform/core/App.h"
#include "platform/net/HttpClient.h"
#include "support/HttpTestServer.h"
#include "player/data/ResourceDownloader.h"

namespace Corvanta::Player::testing_web {

using namespace std::chrono_literals;

class WebTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAll();
    platform::HttpClientOptions options;
    options.timeouts.connectMs = 2000;
    options.timeouts.lowSpeedSeconds = 1;
    platform::HttpClient::Shared().SetOptions(options);
  }
  void TearDown() override { ResetAll(); }

  static void ResetAll() {
    platform::App::Reset();
    ResourceDownloader::ResetShared();
    platform::HttpClient::ResetShared();
  }

  // Runs frames until `done` (true) or the limit (false).
  static bool TickUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
    return testing_http::PollUntil([] { platform::App::Current().Tick(1.0f / 60); }, done, limit);
  }
};

// Counts requests in flight at the server and the most seen at once.
struct ConcurrencyProbe {
  std::atomic<int> now{0};
  std::atomic<int> most{0};
  std::atomic<int> total{0};
  void Enter() {
    ++total;
    const int n = ++now;
    int m = most.load();
    while (n > m && !most.compare_exchange_weak(m, n)) {
    }
  }
  void Leave() { --now; }
};

// Holds server handlers until the test opens it (at the latest after `limit`, so that a failed
// test cannot hang); opened when it goes, so no handler outlives the test waiting.
class Gate {
 public:
  ~Gate() { Open(); }
  void Wait(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    std::unique_lock<std::mutex> lock(mutex_);
    cv_.wait_for(lock, limit, [this] { return open_; });
  }
  void Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    cv_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool open_ = false;
};

// Gives the server enough worker threads that the client side is what limits concurrency.
inline void UseManyServerThreads(httplib::Server& server) {
  server.new_task_queue = [] { return new httplib::ThreadPool(48); };
}

}  // namespace Corvanta::Player::testing_web
