#pragma once
// Owns started routines and resumes them: once per frame in the routine pass, and again after
// it for end-of-frame waits. Each routine may have an owner object; the owner's routines are
// stopped with StopAllOwnedBy when it is deactivated or destroyed.
//
// Stopping a routine while it runs (it stops itself, or disables its own object) takes effect
// as soon as it suspends. Exceptions that end a routine are logged as errors with its owner.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {

struct RoutineEntry;

class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Takes the routine and runs it to its first wait at once. `name` labels error lines.
  // An empty routine gives an empty handle.
  RoutineHandle Start(Routine routine, ObjectId owner = {}, std::string name = {});
  void Stop(RoutineHandle handle);
  void StopAllOwnedBy(ObjectId owner);
  void StopAll();
  bool IsRunning(RoutineHandle handle) const;
  std::size_t RunningCount() const { return byId_.size(); }

  // Driven by the frame loop.
  void BeginFrame(std::int64_t frame, double time);
  void ResumeRoutinePass();
  void ResumeEndOfFramePass();
  void EndFrame();

  // Internal: called from awaiters.
  bool Suspend(RoutineEntry* entry, std::coroutine_handle<> leaf, RoutineWait wait);

 private:
  enum class Phase { BetweenFrames, InFrame, EndOfFrame };
  bool Ready(const RoutineEntry& e, bool endOfFramePass) const;
  void Step(RoutineEntry& e);
  void Finish(RoutineEntry& e);
  void Forget(RoutineEntry& e);
  void Compact();
  static std::uint64_t OwnerKey(ObjectId id) {
    return (static_cast<std::uint64_t>(id.index) << 32) | id.generation;
  }

  std::vector<std::unique_ptr<RoutineEntry>> entries_;
  std::unordered_map<std::uint64_t, RoutineEntry*> byId_;
  std::unordered_map<std::uint64_t, std::uint32_t> ownerCounts_;  // live routines per owner
  std::uint64_t nextId_ = 1;
  std::int64_t frame_ = 0;
  double time_ = 0;
  Phase phase_ = Phase::BetweenFrames;
  int iterating_ = 0;
};

}  // namespace platform
