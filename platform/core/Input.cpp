/*
 * Turns injected events into per-frame input state. The Inject calls only append to a queue under
 * a mutex; BeginFrame clears last frame's edges and applies the queued events in order. It stops
 * at an event that would hide an earlier one in the same frame, and leaves that event and
 * everything after it for the next frame.
 */
#include "platform/core/Input.h"

#include <algorithm>

#include "base/Log.h"

namespace platform {

bool Input::KeyWentDown(Key key) const { return keys_[static_cast<int>(key)]; }

void Input::SetScreenSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    base::LogError("Input: screen size must be positive; kept " + std::to_string(screenWidth_) +
                   "x" + std::to_string(screenHeight_));
    return;
  }
  screenWidth_ = width;
  screenHeight_ = height;
}

// Without a UI test installed nothing counts as over the UI; otherwise the pointer and then each
// touch begun this frame is tried.
bool Input::IsPointerOverUI() const {
  if (!overUI_) return false;
  if (overUI_(pointer_)) return true;
  for (const Touch& t : newTouches_)
    if (overUI_(t.position)) return true;
  return false;
}

void Input::InjectTap(float x, float y) {
  std::lock_guard lock(queueMutex_);
  queue_.push_back({Event::Kind::Tap, {x, y}});
}

void Input::InjectKeyPress(Key key) {
  std::lock_guard lock(queueMutex_);
  queue_.push_back({Event::Kind::Key, {}, key});
}

void Input::InjectPointerDown(float x, float y) {
  std::lock_guard lock(queueMutex_);
  queue_.push_back({Event::Kind::PointerDown, {x, y}});
}

void Input::InjectPointerMove(float x, float y) {
  std::lock_guard lock(queueMutex_);
  queue_.push_back({Event::Kind::PointerMove, {x, y}});
}

void Input::InjectPointerUp(float x, float y) {
  std::lock_guard lock(queueMutex_);
  queue_.push_back({Event::Kind::PointerUp, {x, y}});
}

void Input::InjectTouch(int fingerId, TouchPhase phase, float x, float y) {
  std::lock_guard lock(queueMutex_);
  Event e{Event::Kind::Touch, {x, y}};
  e.fingerId = fingerId;
  e.phase = phase;
  queue_.push_back(e);
}

void Input::BeginFrame() {
  pointerDown_ = false;
  pointerUp_ = false;
  newTouches_.clear();
  keys_[0] = keys_[1] = false;
  // Last frame's lifted fingers are gone; the others hold still until an event moves them.
  std::erase_if(touches_, [](const TouchState& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (TouchState& t : touches_) t.phase = TouchPhase::Stationary;

  // Injecting threads touch only the queue, so the state above needs no lock. Holding it through
  // the loop also keeps the reference to the current event valid.
  std::lock_guard lock(queueMutex_);
  std::size_t taken = 0;
  for (; taken < queue_.size(); ++taken) {
    const Event& e = queue_[taken];
    if (e.kind == Event::Kind::Tap || e.kind == Event::Kind::PointerDown) {
      // One press per frame, and a release waits for the frame after its press.
      if (pointerDown_ || pointerUp_) break;
      pointerDown_ = true;
      pointer_ = e.position;
      // A tap leaves the pointer not held, so it produces a press without a later release.
      pointerHeld_ = e.kind == Event::Kind::PointerDown;
      newTouches_.push_back({0, e.position});
    } else if (e.kind == Event::Kind::PointerMove) {
      pointer_ = e.position;
    } else if (e.kind == Event::Kind::PointerUp) {
      // Down and up queued together give a press in this frame and the release in the next.
      if (pointerDown_) break;
      pointer_ = e.position;
      // A release without a held press moves the pointer but reports no pointer-up.
      pointerUp_ = pointerHeld_;
      pointerHeld_ = false;
    } else if (e.kind == Event::Kind::Touch) {
      auto it = std::find_if(touches_.begin(), touches_.end(), [&](const TouchState& t) { return t.fingerId == e.fingerId; });
      if (e.phase == TouchPhase::Began) {
        if (it != touches_.end()) break;  // the same finger again: next frame
        touches_.push_back({e.fingerId, e.position, TouchPhase::Began});
        // Events for a finger that is not down, other than Began, match no branch and are dropped.
        newTouches_.push_back({e.fingerId, e.position});
      } else if (it != touches_.end()) {
        // A finger that began in this frame must be seen as Began once, so its end waits for the
        // next frame.
        if (it->phase == TouchPhase::Began && (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled)) break;
        it->position = e.position;
        // A move in the frame of the touch's start updates the position but keeps the phase Began.
        if (it->phase != TouchPhase::Began) it->phase = e.phase;
      }
    } else {
      keys_[static_cast<int>(e.key)] = true;
    }
  }
  // Removes just the events applied; those from the stopping point on keep their order.
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(taken));
}

}  // namespace platform
