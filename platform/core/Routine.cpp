#include "platform/core/Routine.h"

namespace platform {

void Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  if (auto next = h.promise().continuation) detail::TransferRoutine(h.promise().entry, next);
}

Routine::NestedAwaiter::~NestedAwaiter() {
  if (child) child.destroy();
}

void Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
  auto& p = child.promise();
  p.continuation = parent;
  p.entry = parent.promise().entry;
  detail::TransferRoutine(p.entry, child);
}

void Routine::NestedAwaiter::await_resume() {
  if (child && child.promise().exception) std::rethrow_exception(child.promise().exception);
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(o.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

}  // namespace platform
