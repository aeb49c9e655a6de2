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

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// A finger on the screen in this frame: began, moved or held still, or lifted in this frame.
struct TouchState {
  int fingerId = 0;
  Vector2 position;
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  // True in the frame in which the primary pointer (mouse button or first touch) went down.
  bool PointerWentDown() const { return pointerDown_; }
  // The last known pointer position.
  Vector2 PointerPosition() const { return pointer_; }
  // True in the frame in which the primary pointer was released; held between down and up.
  bool PointerWentUp() const { return pointerUp_; }
  bool PointerHeld() const { return pointerHeld_; }
  // Every finger of this frame in the order they touched down; lifted ones are listed once
  // more, in the frame they were lifted.
  const std::vector<TouchState>& Touches() const { return touches_; }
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
  // A pointer press, drag and release (a press counts as the frame's tap).
  void InjectPointerDown(float x, float y);
  void InjectPointerMove(float x, float y);
  void InjectPointerUp(float x, float y);
  // A finger event; a finger held still needs no event.
  void InjectTouch(int fingerId, TouchPhase phase, float x, float y);

  // Called by the frame loop at the start of each frame.
  void BeginFrame();

 private:
  struct Event {
    enum class Kind { Tap, Key, PointerDown, PointerMove, PointerUp, Touch } kind;
    Vector2 position;
    Key key = Key::Space;
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
  };

  std::mutex queueMutex_;
  std::vector<Event> queue_;

  bool pointerDown_ = false;
  bool pointerUp_ = false;
  bool pointerHeld_ = false;
  std::vector<TouchState> touches_;
  Vector2 pointer_;
  std::vector<Touch> newTouches_;
  bool keys_[2] = {false, false};
  int screenWidth_ = 1080;
  int screenHeight_ = 1920;
  OverUIProvider overUI_;
};

}  // namespace platform
