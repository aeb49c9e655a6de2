#pragma once
// Routines: C++20 coroutines that the frame loop resumes, one step per frame.
//
//   platform::Routine Blink(Widget* w) {
//     for (;;) {
//       w->Toggle();
//       co_await platform::WaitForSeconds(0.5f);   // seconds of the frame clock
//     }
//   }
//   component->StartRoutine(Blink(w));             // runs to the first wait at once
//
// Waits: NextFrame(), WaitForSeconds(s), WaitForEndOfFrame(), WaitForRoutine(handle) (another
// running routine), WaitUntilDone(operation). `co_await SomeRoutine()` runs a nested routine
// inline: it starts in the same step, and when it finishes the caller continues in the same
// step; its exception is rethrown in the caller.
//
// A routine object does nothing until started; once started the scheduler owns it. An exception
// that leaves the outermost routine ends it and is logged by the scheduler with its owner.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/core/AsyncOperation.h"

namespace platform {

struct RoutineEntry;

// Names a started routine; stale once it has finished or was stopped.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  // Hands control back to the awaiting routine, if any, through the scheduler (a trampoline
  // rather than a direct transfer, so long chains never deepen the stack).
  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    RoutineEntry* entry = nullptr;           // the scheduler record of the outermost routine
    std::coroutine_handle<> continuation;    // the routine that awaits this one, if nested
    std::exception_ptr exception;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() noexcept { exception = std::current_exception(); }
  };

  // Runs `child` inline inside the awaiting routine.
  struct NestedAwaiter {
    Handle child;
    ~NestedAwaiter();
    NestedAwaiter(Handle h) : child(h) {}
    NestedAwaiter(const NestedAwaiter&) = delete;
    NestedAwaiter& operator=(const NestedAwaiter&) = delete;
    bool await_ready() const noexcept { return !child || child.done(); }
    void await_suspend(Handle parent) noexcept;
    void await_resume();
  };

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool valid() const { return static_cast<bool>(handle_); }
  // Gives up ownership (the scheduler takes it).
  Handle Release() { return std::exchange(handle_, {}); }

  NestedAwaiter operator co_await() && { return NestedAwaiter(Release()); }

 private:
  Handle handle_;
};

// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind { NextFrame, Seconds, EndOfFrame, Routine, Operation };
  Kind kind = Kind::NextFrame;
  float seconds = 0;
  RoutineHandle routine;
  AsyncOperationPtr operation;
};

namespace detail {
// Records the wait on the scheduler entry of `h` (implemented by the scheduler). False when the
// wait is already over, so the routine goes on without suspending.
bool SuspendRoutine(Routine::Handle h, RoutineWait wait);
// Makes `next` the routine that the scheduler resumes at once, within the same step.
void TransferRoutine(RoutineEntry* entry, std::coroutine_handle<> next) noexcept;
}  // namespace detail

struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const {
    return wait.kind == RoutineWait::Kind::Operation && (!wait.operation || wait.operation->isDone());
  }
  bool await_suspend(Routine::Handle h) { return detail::SuspendRoutine(h, std::move(wait)); }
  void await_resume() const noexcept {}
};

namespace detail {
inline WaitAwaiter MakeWait(RoutineWait::Kind kind, float seconds = 0, RoutineHandle routine = {},
                            AsyncOperationPtr operation = nullptr) {
  WaitAwaiter a;
  a.wait.kind = kind;
  a.wait.seconds = seconds;
  a.wait.routine = routine;
  a.wait.operation = std::move(operation);
  return a;
}
}  // namespace detail

// Resumes in the next frame's routine pass.
inline WaitAwaiter NextFrame() { return detail::MakeWait(RoutineWait::Kind::NextFrame); }
// Resumes in the first later frame whose frame-clock time has reached now + seconds.
inline WaitAwaiter WaitForSeconds(float seconds) {
  return detail::MakeWait(RoutineWait::Kind::Seconds, seconds);
}
// Resumes after the updates and routines of this frame (the next frame's, when awaited there).
inline WaitAwaiter WaitForEndOfFrame() { return detail::MakeWait(RoutineWait::Kind::EndOfFrame); }
// Resumes once the other routine has finished or was stopped (at once if it is not running).
inline WaitAwaiter WaitForRoutine(RoutineHandle other) {
  return detail::MakeWait(RoutineWait::Kind::Routine, 0, other);
}
// Resumes once the operation is done (at once if it already is, or is null).
inline WaitAwaiter WaitUntilDone(AsyncOperationPtr operation) {
  return detail::MakeWait(RoutineWait::Kind::Operation, 0, {}, std::move(operation));
}

}  // namespace platform
