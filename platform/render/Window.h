#pragma once
// A window that shows the screen, for people who want to watch: an SDL2 window back end, built
// when the build finds SDL2 (CMake option WINDOW, on by default); without it, or without a
// display, Open says why and gives null, and the headless default goes on as before.
//
// The window has the screen's size in pixels; Show copies a picture into it as it is (rows
// stored bottom first, as every target keeps them). A left click becomes a tap at that pixel of
// the screen (y up from the bottom-left, as screen points are).
#include <memory>
#include <string>

#include "platform/core/Input.h"
#include "platform/media/Texture.h"

namespace platform {

class Window {
 public:
  // False when this build has no window back end.
  static bool Available();
  // Null, with the reason in `error`, without a back end or a display.
  static std::unique_ptr<Window> Open(const std::string& title, int width, int height, std::string* error = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void Show(const Texture& picture);
  // Handles what happened to the window since the last call: clicks go to `input` as taps.
  // False once the reader closed the window.
  bool PumpEvents(Input& input);
  // What the window shows now (RGBA, rows bottom first; the window's size), for tests.
  bool ReadPixels(Texture& out);

  int width() const { return width_; }
  int height() const { return height_; }

  struct Impl;

 private:
  Window(std::unique_ptr<Impl> impl, int width, int height);
  std::unique_ptr<Impl> impl_;
  int width_;
  int height_;
};

}  // namespace platform
