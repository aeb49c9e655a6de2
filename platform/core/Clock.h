#pragma once
// The frame clock: the frame's time step and the time since start come only from the deltas the
// frame loop is given (nothing in frame logic reads the wall clock). Unix time comes from a
// source that tests replace.
#include <cstdint>
#include <functional>

namespace platform {

class Clock {
 public:
  Clock();

  float deltaTime() const { return deltaTime_; }
  // Sum of all frame steps so far, in seconds.
  double timeSinceStart() const { return time_; }
  // Frames begun so far; 0 before the first.
  std::int64_t frameCount() const { return frame_; }

  std::int64_t UnixTimeNow() const;        // seconds
  std::int64_t UnixTimeMillisNow() const;  // milliseconds
  // Replaces the Unix time source (milliseconds); an empty function restores the system clock.
  void SetUnixTimeSource(std::function<std::int64_t()> millis);

  // Called by the frame loop at the start of each frame.
  void BeginFrame(float dt);

 private:
  float deltaTime_ = 0;
  double time_ = 0;
  std::int64_t frame_ = 0;
  std::function<std::int64_t()> unixMillis_;
};

}  // namespace platform
