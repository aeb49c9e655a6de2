#include "platform/core/RoutineScheduler.h"

#include <algorithm>
#include <cassert>
#include <exception>

#include "base/Log.h"

namespace platform {

struct RoutineEntry {
  RoutineScheduler* scheduler = nullptr;
  std::uint64_t id = 0;
  Routine::Handle root;
  std::coroutine_handle<> leaf;  // the innermost nested routine, resumed next
  ObjectId owner;
  std::string name;
  RoutineWait wait;
  std::int64_t resumeFrame = 0;
  double resumeTime = 0;
  bool running = false;
  bool transfer = false;  // `leaf` changed to a nested routine or back to its caller
  bool stopRequested = false;
  bool dead = false;
};

namespace detail {
bool SuspendRoutine(Routine::Handle h, RoutineWait wait) {
  RoutineEntry* e = h.promise().entry;
  assert(e && "a routine waited without being started by a scheduler");
  return e->scheduler->Suspend(e, h, std::move(wait));
}
void TransferRoutine(RoutineEntry* e, std::coroutine_handle<> next) noexcept {
  assert(e && "a routine was nested without being started by a scheduler");
  e->leaf = next;
  e->transfer = true;
}
}  // namespace detail

namespace {
// Waits of n equal steps that add up to the wait exactly must not lose a frame to rounding.
constexpr double kTimeTolerance = 1e-6;

std::string ExceptionText(const std::exception_ptr& ex) {
  try {
    std::rethrow_exception(ex);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}
}  // namespace

RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler() { StopAll(); }

RoutineHandle RoutineScheduler::Start(Routine routine, ObjectId owner, std::string name) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  auto entry = std::make_unique<RoutineEntry>();
  RoutineEntry* e = entry.get();
  e->scheduler = this;
  e->id = nextId_++;
  e->root = h;
  e->leaf = h;
  e->owner = owner;
  e->name = std::move(name);
  h.promise().entry = e;
  entries_.push_back(std::move(entry));
  byId_[e->id] = e;
  if (owner) ++ownerCounts_[OwnerKey(owner)];
  const RoutineHandle handle{e->id};
  Step(*e);
  return handle;
}

void RoutineScheduler::Step(RoutineEntry& e) {
  e.running = true;
  do {
    e.transfer = false;
    e.leaf.resume();
  } while (e.transfer && !e.stopRequested);
  e.running = false;
  if (e.root.done()) {
    Finish(e);
  } else if (e.stopRequested) {
    Forget(e);
    std::exchange(e.root, {}).destroy();
    Compact();
  }
}

void RoutineScheduler::Finish(RoutineEntry& e) {
  const std::exception_ptr ex = e.root.promise().exception;
  Forget(e);
  std::exchange(e.root, {}).destroy();
  if (ex) {
    base::LogError("Routine" + (e.name.empty() ? std::string() : " " + e.name) +
                   " stopped by an exception: " + ExceptionText(ex));
  }
  Compact();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  auto it = byId_.find(handle.id);
  if (it == byId_.end()) return;
  RoutineEntry& e = *it->second;
  if (e.running) {
    e.stopRequested = true;
    return;
  }
  Forget(e);
  // Destroying the frame may run destructors that call back into the scheduler; the entry is
  // already gone from the index by then.
  std::exchange(e.root, {}).destroy();
  Compact();
}

void RoutineScheduler::StopAllOwnedBy(ObjectId owner) {
  if (!owner || ownerCounts_.find(OwnerKey(owner)) == ownerCounts_.end()) return;
  std::vector<RoutineHandle> victims;
  for (const auto& e : entries_)
    if (!e->dead && e->owner == owner) victims.push_back({e->id});
  for (auto h : victims) Stop(h);
}

void RoutineScheduler::StopAll() {
  std::vector<RoutineHandle> victims;
  for (const auto& e : entries_)
    if (!e->dead) victims.push_back({e->id});
  for (auto h : victims) Stop(h);
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  return handle && byId_.count(handle.id) > 0;
}

void RoutineScheduler::BeginFrame(std::int64_t frame, double time) {
  frame_ = frame;
  time_ = time;
  phase_ = Phase::InFrame;
}

bool RoutineScheduler::Ready(const RoutineEntry& e, bool eof) const {
  using K = RoutineWait::Kind;
  if (e.wait.kind == K::EndOfFrame) return eof && frame_ >= e.resumeFrame;
  if (eof) return false;
  switch (e.wait.kind) {
    case K::NextFrame: return frame_ >= e.resumeFrame;
    case K::Seconds: return frame_ >= e.resumeFrame && time_ + kTimeTolerance >= e.resumeTime;
    case K::Routine: return !IsRunning(e.wait.routine);
    case K::Operation: return !e.wait.operation || e.wait.operation->isDone();
    case K::EndOfFrame: break;
  }
  return false;
}

void RoutineScheduler::ResumeRoutinePass() {
  ++iterating_;
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    RoutineEntry* e = entries_[i].get();
    if (!e->dead && !e->running && Ready(*e, false)) Step(*e);
  }
  --iterating_;
  Compact();
}

void RoutineScheduler::ResumeEndOfFramePass() {
  phase_ = Phase::EndOfFrame;
  ++iterating_;
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    RoutineEntry* e = entries_[i].get();
    if (!e->dead && !e->running && Ready(*e, true)) Step(*e);
  }
  --iterating_;
  Compact();
}

void RoutineScheduler::EndFrame() { phase_ = Phase::BetweenFrames; }

bool RoutineScheduler::Suspend(RoutineEntry* e, std::coroutine_handle<> leaf, RoutineWait wait) {
  using K = RoutineWait::Kind;
  switch (wait.kind) {
    case K::NextFrame: e->resumeFrame = frame_ + 1; break;
    case K::Seconds:
      e->resumeFrame = frame_ + 1;
      // NaN and negative waits are no wait at all (the next frame), never a routine stuck
      // forever on a comparison that is always false.
      e->resumeTime = time_ + (wait.seconds > 0 ? static_cast<double>(wait.seconds) : 0.0);
      break;
    case K::EndOfFrame: e->resumeFrame = phase_ == Phase::InFrame ? frame_ : frame_ + 1; break;
    case K::Routine:
      if (wait.routine.id == e->id) {
        base::LogError("Routine" + (e->name.empty() ? std::string() : " " + e->name) +
                       " waited for itself; going on");
        return false;
      }
      if (!IsRunning(wait.routine)) return false;
      break;
    case K::Operation:
      if (!wait.operation || wait.operation->isDone()) return false;
      break;
  }
  e->leaf = leaf;
  e->wait = std::move(wait);
  return true;
}

void RoutineScheduler::Forget(RoutineEntry& e) {
  byId_.erase(e.id);
  e.dead = true;
  if (e.owner) {
    auto it = ownerCounts_.find(OwnerKey(e.owner));
    if (it != ownerCounts_.end() && --it->second == 0) ownerCounts_.erase(it);
  }
}

void RoutineScheduler::Compact() {
  if (iterating_ > 0) return;
  std::erase_if(entries_, [](const std::unique_ptr<RoutineEntry>& e) { return e->dead; });
}

}  // namespace platform
