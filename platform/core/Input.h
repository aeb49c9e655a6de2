#pragma once
// Pointer, touch and key state of the current frame, the screen size, and whether the pointer
// is over a user-interface element.
//
// Input arrives as queued events (the injection calls below, used by tests, tools and device
// back ends) and is drained at the start of each frame, so the state is fixed for the whole
// frame. A frame takes at most one tap: further queued taps wait for later frames, so none is
// lost. Key presses queued before the next tap are all taken.
#include <functional>
#include <mutex>
#include <vector>

#include "platform/core/Math3D.h"

namespace platform {

enum class Key { Space, Back };

struct Touch {
  int fingerId = 0;
  Vector2 position;  // pixels, origin bottom-left, y up
};

class Input {
 public:
  // True in the frame in which the primary pointer (mouse button or first touch) went down.
  bool PointerWentDown() const { return pointerDown_; }
  // The last known pointer position.
  Vector2 PointerPosition() const { return pointer_; }
  // Touches that began in this frame.
  const std::vector<Touch>& NewTouches() const { return newTouches_; }
  bool KeyWentDown(Key key) const;

  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  void SetScreenSize(int width, int height);

  // True when the UI reports the pointer, or any touch that began in this frame, over one of
  // its elements. Until a UI provider is set: never.
  bool IsPointerOverUI() const;
  using OverUIProvider = std::function<bool(Vector2 position)>;
  // An empty function restores "never over UI".
  void SetOverUIProvider(OverUIProvider provider) { overUI_ = std::move(provider); }

  // Injection: queued until the start of the next frame. Safe from any thread.
  void InjectTap(float x, float y);
  void InjectKeyPress(Key key);

  // Called by the frame loop at the start of each frame.
  void BeginFrame();

 private:
  struct Event {
    enum class Kind { Tap, Key } kind;
    Vector2 position;
    Key key = Key::Space;
  };

  std::mutex queueMutex_;
  std::vector<Event> queue_;

  bool pointerDown_ = false;
  Vector2 pointer_;
  std::vector<Touch> newTouches_;
  bool keys_[2] = {false, false};
  int screenWidth_ = 1080;
  int screenHeight_ = 1920;
  OverUIProvider overUI_;
};

}  // namespace platform
