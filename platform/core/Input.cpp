#include "platform/core/Input.h"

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

void Input::BeginFrame() {
  pointerDown_ = false;
  newTouches_.clear();
  keys_[0] = keys_[1] = false;

  std::lock_guard lock(queueMutex_);
  std::size_t taken = 0;
  for (; taken < queue_.size(); ++taken) {
    const Event& e = queue_[taken];
    if (e.kind == Event::Kind::Tap) {
      if (pointerDown_) break;  // one tap per frame
      pointerDown_ = true;
      pointer_ = e.position;
      newTouches_.push_back({0, e.position});
    } else {
      keys_[static_cast<int>(e.key)] = true;
    }
  }
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(taken));
}

}  // namespace platform
