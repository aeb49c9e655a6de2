/*
 * Shows pictures in an SDL window and passes left clicks on as taps; without CORVANTA_WINDOW,
 * stubs take its place and Open gives null. Open builds the window, renderer and texture in that
 * order, and a Window exists only when all three do. Pictures store their bottom row first and SDL
 * its top row first, so Show and ReadPixels both flip the rows. SDL wants events polled on the
 * thread that started its video, so PumpEvents belongs on the thread that called Open.
 */
#include "platform/render/Window.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#if CORVANTA_WINDOW
#include <SDL.h>
#endif

namespace platform {

#if CORVANTA_WINDOW

// The software renderer of SDL: what the window shows is the picture's bytes, on any display.
struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  std::vector<std::uint8_t> rows;  // the picture top row first, as SDL wants it

  // Also cleans up after an Open that failed halfway, hence the null tests. The texture goes first
  // because destroying a renderer frees its textures too.
  ~Impl() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    // Balances the SDL_InitSubSystem in Open, since an Impl is made only after that call
    // succeeded. SDL counts these calls, so other users of video keep it.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The last user of SDL shuts it down, its D-Bus connection too.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }
};

bool Window::Available() { return true; }

std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height, std::string* error) {
  const auto fail = [error](const std::string& why) -> std::unique_ptr<Window> {
    if (error) *error = why;
    return nullptr;
  };
  if (width < 1 || height < 1) return fail("the window needs a size of at least 1 x 1");
  SDL_SetHint("SDL_SHUTDOWN_DBUS_ON_QUIT", "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return fail(std::string("no display to open a window on (") + SDL_GetError() + ")");
  auto impl = std::make_unique<Impl>();
  // Without a display SDL falls back on drivers that show nothing; only one asked for by name
  // (SDL_VIDEODRIVER) is taken then.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  // From here on a failure destroys impl, which undoes the initialisation.
  if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !SDL_getenv("SDL_VIDEODRIVER"))
    return fail("no display to open a window on (DISPLAY is not set)");
  impl->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_SHOWN);
  // Each step runs only if the one before it worked, so the single test of the texture below
  // covers all three.
  if (impl->window) impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
  if (impl->renderer)
    impl->texture = SDL_CreateTexture(impl->renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, width, height);
  // The SDL error is copied into the string before impl is destroyed, whose clean-up calls could
  // replace it.
  if (!impl->texture) return fail(std::string("cannot open a window: ") + SDL_GetError());
  impl->rows.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  // The constructor is private, out of reach of std::make_unique.
  return std::unique_ptr<Window>(new Window(std::move(impl), width, height));
}

void Window::Show(const Texture& picture) {
  const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
  // A picture of another size is shown from its bottom-left corner, cut or padded with black.
  std::fill(impl_->rows.begin(), impl_->rows.end(), std::uint8_t{0});
  const int w = std::min(width_, picture.Width()), h = std::min(height_, picture.Height());
  const std::uint8_t* src = picture.Pixels().data();
  for (int y = 0; y < h; ++y) {
    // In a window 100 pixels high, picture row 0 lands in row 99. The source steps by the
    // picture's width and the destination by the window's, as the two may differ.
    std::memcpy(impl_->rows.data() + static_cast<std::size_t>(height_ - 1 - y) * rowBytes,
                src + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.Width()) * 4,
                static_cast<std::size_t>(w) * 4);
  }
  SDL_UpdateTexture(impl_->texture, nullptr, impl_->rows.data(), static_cast<int>(rowBytes));
  SDL_RenderCopy(impl_->renderer, impl_->texture, nullptr, nullptr);
  SDL_RenderPresent(impl_->renderer);
}

// Drains the whole queue, so clicks queued behind a close still arrive. The result speaks for this
// call alone, so the caller must act on the first false. In a window 100 pixels high, a click at y
// 0 becomes 99.5 and one at y 99 becomes 0.5.
bool Window::PumpEvents(Input& input) {
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
      open = false;
    } else if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) {
      // Window pixels count from the top; screen points from the bottom, at pixel centres.
      input.InjectTap(static_cast<float>(e.button.x) + 0.5f, static_cast<float>(height_ - e.button.y) - 0.5f);
    }
  }
  return open;
}

// If SDL cannot read the pixels, `out` is left untouched.
bool Window::ReadPixels(Texture& out) {
  std::vector<std::uint8_t> top(impl_->rows.size());
  if (SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, top.data(), width_ * 4) != 0) return false;
  std::vector<std::uint8_t> bottom(top.size());
  const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
  for (int y = 0; y < height_; ++y)
    std::memcpy(bottom.data() + static_cast<std::size_t>(y) * rowBytes,
                top.data() + static_cast<std::size_t>(height_ - 1 - y) * rowBytes, rowBytes);
  // Adopt takes over a plain array, which a vector cannot give up, so the bytes are copied once
  // more.
  auto pixels = std::make_unique<std::uint8_t[]>(bottom.size());
  std::memcpy(pixels.get(), bottom.data(), bottom.size());
  return out.Adopt(width_, height_, std::move(pixels));
}

#else

struct Window::Impl {};

bool Window::Available() { return false; }

// No Window is ever created in this build; the member functions below exist so that callers link.
std::unique_ptr<Window> Window::Open(const std::string&, int, int, std::string* error) {
  if (error) *error = "this build has no window back end (it needs SDL2: libsdl2-dev, CMake option WINDOW)";
  return nullptr;
}

void Window::Show(const Texture&) {}
bool Window::PumpEvents(Input&) { return false; }
bool Window::ReadPixels(Texture&) { return false; }

#endif

Window::Window(std::unique_ptr<Impl> impl, int width, int height) : impl_(std::move(impl)), width_(width), height_(height) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
Window::~Window() = default;

}  // namespace platform
