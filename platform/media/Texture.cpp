/*
 * Manages the pixel storage of a CPU texture, from allocation through replacement to early
 * release. Width, height and buffer change together, so the bounds checks in GetPixel and SetPixel
 * also cover a destroyed texture, whose buffer is null. The built-in flag locks a texture against
 * SetPixel, Adopt and Destroy.
 */
#include "platform/media/Texture.h"

#include <algorithm>

namespace platform {

Texture::Texture(int width, int height, std::string textureName) : name(std::move(textureName)) {
  width_ = std::clamp(width, 0, kMaxSize);
  height_ = std::clamp(height, 0, kMaxSize);
  // PixelBytes reads the clamped sizes, so they are set first; the trailing () zeroes the buffer.
  // A request for -5 × 20000 becomes 0 × 16384 and holds no bytes.
  pixels_.reset(new std::uint8_t[PixelBytes()]());
}

Color32 Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  const std::uint8_t* p = pixels_.get() + (static_cast<std::size_t>(y) * width_ + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

void Texture::SetPixel(int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || builtIn_) return;
  std::uint8_t* p = pixels_.get() + (static_cast<std::size_t>(y) * width_ + x) * 4;
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

// The buffer's length cannot be checked here. It is taken by value, so a buffer moved in is freed
// even when the result is false.
bool Texture::Adopt(int width, int height, std::unique_ptr<std::uint8_t[]> pixels) {
  if (builtIn_ || destroyed_ || width < 0 || height < 0 || width > kMaxSize ||
      height > kMaxSize || (!pixels && width > 0 && height > 0)) {
    return false;
  }
  width_ = width;
  height_ = height;
  pixels_ = std::move(pixels);
  return true;
}

bool Texture::Destroy() {
  if (builtIn_) return false;
  pixels_.reset();
  width_ = height_ = 0;
  destroyed_ = true;
  return true;
}

std::shared_ptr<Texture> Texture::MakeBuiltIn(Color32 c, const char* textureName) {
  auto t = std::make_shared<Texture>(4, 4, textureName);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) t->SetPixel(x, y, c);
  t->readable = false;
  // Set after the fill, because SetPixel ignores built-in textures.
  t->builtIn_ = true;
  return t;
}

const std::shared_ptr<Texture>& Texture::Black() {
  static const std::shared_ptr<Texture> black = MakeBuiltIn({0, 0, 0, 255}, "BlackTexture");
  return black;
}

const std::shared_ptr<Texture>& Texture::White() {
  static const std::shared_ptr<Texture> white =
      MakeBuiltIn({255, 255, 255, 255}, "WhiteTexture");
  return white;
}

}  // namespace platform
