#pragma once
// A CPU texture: RGBA8 pixels, row 0 at the bottom (y up, as scene positions are), with the
// sampling settings the renderer reads. Textures are shared (`std::shared_ptr`); `Destroy`
// frees the pixels at once so that a destroyed texture draws as nothing even while other
// holders still point at it. The built-in black and white textures are never destroyed.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace platform {

enum class TextureWrapMode { Repeat, Clamp, Mirror, MirrorOnce };
enum class FilterMode { Point, Bilinear, Trilinear };

struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Color32&, const Color32&) = default;
};

class Texture {
 public:
  // Largest width or height a texture may have; decoders refuse bigger images before
  // allocating anything.
  static constexpr int kMaxSize = 16384;

  // A texture of the given size, every pixel transparent black. Sizes are clamped to
  // 0..kMaxSize.
  Texture(int width, int height, std::string name = {});
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  std::string name;
  TextureWrapMode wrapMode = TextureWrapMode::Repeat;
  FilterMode filterMode = FilterMode::Bilinear;
  bool mipmaps = false;
  // False once the pixels were handed to the renderer for good ("non-readable"); the CPU
  // copy stays, the flag only records the intent.
  bool readable = true;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // width × height × 4 bytes, RGBA, row 0 at the bottom.
  std::span<std::uint8_t> Pixels() { return {pixels_.get(), PixelBytes()}; }
  std::span<const std::uint8_t> Pixels() const { return {pixels_.get(), PixelBytes()}; }
  Color32 GetPixel(int x, int y) const;  // out of range gives transparent black
  void SetPixel(int x, int y, Color32 c);

  // Takes over `pixels` (width × height × 4 bytes, bottom row first) as the new content.
  // False, and nothing changes, for a size outside 0..kMaxSize, for a built-in or a
  // destroyed texture.
  bool Adopt(int width, int height, std::unique_ptr<std::uint8_t[]> pixels);

  // Frees the pixels; the texture is then 0 × 0. Built-in textures ignore it (false).
  bool Destroy();
  bool IsDestroyed() const { return destroyed_; }
  bool IsBuiltIn() const { return builtIn_; }

  // The engine's built-in 4 × 4 opaque black and white textures.
  static const std::shared_ptr<Texture>& Black();
  static const std::shared_ptr<Texture>& White();

 private:
  std::size_t PixelBytes() const {
    return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4;
  }
  static std::shared_ptr<Texture> MakeBuiltIn(Color32 c, const char* name);

  int width_ = 0;
  int height_ = 0;
  std::unique_ptr<std::uint8_t[]> pixels_;
  bool destroyed_ = false;
  bool builtIn_ = false;
};

}  // namespace platform
