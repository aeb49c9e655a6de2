#include "platform/core/Clock.h"

#include <chrono>

namespace platform {
namespace {
std::int64_t SystemMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

Clock::Clock() : unixMillis_(SystemMillis) {}

std::int64_t Clock::UnixTimeMillisNow() const { return unixMillis_(); }

std::int64_t Clock::UnixTimeNow() const {
  const std::int64_t ms = unixMillis_();
  // Floor division, so times before 1970 round down like the seconds they belong to.
  return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

void Clock::SetUnixTimeSource(std::function<std::int64_t()> millis) {
  unixMillis_ = millis ? std::move(millis) : std::function<std::int64_t()>(SystemMillis);
}

void Clock::BeginFrame(float dt) {
  deltaTime_ = dt;
  time_ += static_cast<double>(dt);
  ++frame_;
}

}  // namespace platform
