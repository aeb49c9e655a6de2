// Images from bundles and downloads: format detection, the header size reader and the PNG,
// JPEG and BMP decoders on arbitrary bytes must end without crashing. A failed decode leaves the
// texture as it was; a decoded PNG has the size its header gives.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Log.h"
#include "platform/media/ImageDecode.h"
#include "platform/media/ImageFormats.h"
#include "platform/media/Texture.h"
#include "player/data/TextureLoader.h"

using Corvanta::Player::TextureLoader;

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

unsigned Be16(const std::uint8_t* p) { return (p[0] << 8) | p[1]; }
unsigned Be32(const std::uint8_t* p) {
  return (static_cast<unsigned>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// Keeps each run fast: images the decoders would accept but that need more than 16 MiB of
// pixels are not decoded (any JPEG start-of-frame marker counts, wherever it is).
bool SmallEnough(const std::uint8_t* data, std::size_t size) {
  constexpr unsigned long long kMaxPixels = 1ull << 22;
  if (size >= 24 && platform::IsPng(base::ByteSpan(data, size))) {
    return static_cast<unsigned long long>(Be32(data + 16)) * Be32(data + 20) <= kMaxPixels;
  }
  for (std::size_t i = 0; i + 9 <= size; ++i) {
    if (data[i] != 0xFF || (data[i + 1] & 0xF0) != 0xC0) continue;
    const std::uint8_t m = data[i + 1];
    if (m == 0xC4 || m == 0xC8 || m == 0xCC) continue;
    if (static_cast<unsigned long long>(Be16(data + i + 5)) * Be16(data + i + 7) > kMaxPixels) {
      return false;
    }
  }
  return true;
}

void DecodeInto(bool (*decode)(platform::Texture&, base::ByteSpan, std::string*),
                base::ByteSpan bytes) {
  platform::Texture texture(3, 5, "fuzz");
  std::string error;
  if (!decode(texture, bytes, &error)) {
    Check(texture.Width() == 3 && texture.Height() == 5 && !error.empty());
    return;
  }
  Check(texture.Width() <= platform::Texture::kMaxSize &&
        texture.Height() <= platform::Texture::kMaxSize);
  Check(texture.Pixels().size() ==
        static_cast<std::size_t>(texture.Width()) * texture.Height() * 4);
  if (decode == &platform::DecodePng) {
    int w = 0, h = 0;
    Check(TextureLoader::GetResolution(bytes, w, h) && w == texture.Width() &&
          h == texture.Height());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    base::SetLogSink([](base::LogLevel, const std::string&) {});
    return true;
  }();
  (void)quiet;

  const base::ByteSpan bytes(data, size);
  const platform::ImageFormat format = platform::DetectImageFormat(bytes);
  (void)platform::ImageFormatName(format);
  int w = -1, h = -1;
  if (!TextureLoader::GetResolution(bytes, w, h)) Check(w == 0 && h == 0);
  (void)TextureLoader::AcceptDecodedSize(bytes, 8, 8);

  if (!SmallEnough(data, size)) return 0;
  DecodeInto(&platform::DecodePng, bytes);
  DecodeInto(&platform::DecodeJpeg, bytes);
  DecodeInto(&platform::DecodeBmp, bytes);
  if (auto texture = TextureLoader::Decode(bytes, "fuzz")) {
    Check(!texture->readable);
    Check(format == platform::ImageFormat::Jpeg || format == platform::ImageFormat::Png ||
          format == platform::ImageFormat::Bmp);
  }
  return 0;
}
