/*
 * Fetches image files through a resource provider and turns them into textures, choosing a decoder
 * by the detected format. The static load decodes inside the provider's callback, returns the
 * buffer and then reports a texture or null. The asset-loader form wraps that call and stores the
 * result in `value`, which unloading destroys and clears. Header parsing is separate from decoding
 * and serves to confirm 8 x 8 results.
 */
#include "player/data/TextureLoader.h"

#include "base/Log.h"
#include "platform/media/ImageDecode.h"
#include "platform/media/ImageFormats.h"

namespace Corvanta::Player {

namespace {

std::uint32_t Uint16BE(base::ByteSpan b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at] << 8 | b[at + 1]);
}

// The caller must have checked that at + 3 is inside the span.
std::uint32_t Uint32BE(base::ByteSpan b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) << 24 | static_cast<std::uint32_t>(b[at + 1]) << 16 |
         static_cast<std::uint32_t>(b[at + 2]) << 8 | static_cast<std::uint32_t>(b[at + 3]);
}

}  // namespace

bool TextureLoader::GetResolution(base::ByteSpan bytes, int& width, int& height) {
  width = height = 0;
  const std::size_t length = bytes.size();
  // 24 bytes cover the fixed offsets read below: a PNG's height ends at byte 23.
  if (length < 24) return false;
  if (platform::IsJpeg(bytes)) {
    // The first segment's length sits at byte 4 and counts itself, so length + 4 is the next
    // marker: a length of 16 leads to offset 20.
    std::size_t a = Uint16BE(bytes, 4);
    if (a == 0) return false;
    a += 4;
    // The width's second byte is at a + 8, the furthest byte read in this loop.
    while (a + 8 < length) {
      const std::size_t b = Uint16BE(bytes, a + 2);
      if (b == 0) break;
      // The mask accepts C0 to C3 and passes over C4, which holds Huffman tables. After the marker
      // come two length bytes and one precision byte, hence height at a + 5 and width at a + 7.
      if ((bytes[a + 1] & 0xFC) == 0xC0) {
        height = static_cast<int>(Uint16BE(bytes, a + 5));
        width = static_cast<int>(Uint16BE(bytes, a + 7));
        return true;
      }
      // The length leaves out the two marker bytes, so they are added here.
      a += b + 2;
    }
    return false;
  }
  if (platform::IsPng(bytes)) {
    if (bytes[12] == 'I' && bytes[13] == 'H' && bytes[14] == 'D' && bytes[15] == 'R') {
      // Stored as unsigned; a value past int's range wraps as the original int cast did.
      width = static_cast<int>(Uint32BE(bytes, 16));
      height = static_cast<int>(Uint32BE(bytes, 20));
      return true;
    }
    return false;
  }
  return false;
}

bool TextureLoader::AcceptDecodedSize(base::ByteSpan bytes, int width, int height) {
  // Other sizes pass without a look at the header. An 8 x 8 result from bytes that are neither
  // JPEG nor PNG is refused, because no resolution can be read from them.
  if (width != 8 || height != 8) return true;
  int w = 0, h = 0;
  return GetResolution(bytes, w, h) && w == 8 && h == 8;
}

std::shared_ptr<platform::Texture> TextureLoader::DecodeWithEngine(base::ByteSpan bytes,
                                                                   const std::string& name) {
  auto texture = std::make_shared<platform::Texture>(2, 2, name);
  texture->mipmaps = false;
  std::string error;
  if (!platform::LoadImage(*texture, bytes, /*markNonReadable=*/true, &error)) {
    base::LogError("Unable to decode texture " + name + ": " + error);
    return nullptr;
  }
  if (!AcceptDecodedSize(bytes, texture->Width(), texture->Height())) {
    base::LogError("Unable to decode texture " + name +
                   ": an 8 x 8 result whose header does not say 8 x 8");
    return nullptr;
  }
  return texture;
}

std::shared_ptr<platform::Texture> TextureLoader::Decode(base::ByteSpan bytes,
                                                         const std::string& name) {
  // Empty input gives null silently; 1 to 15 bytes are also logged.
  if (bytes.size() < 16) {
    if (!bytes.empty()) {
      base::LogError("Texture " + name + " has only " + std::to_string(bytes.size()) + " bytes");
    }
    return nullptr;
  }
  // Unknown formats go to the engine too, which then decides whether it can read them.
  const platform::ImageFormat format = platform::DetectImageFormat(bytes);
  if (format == platform::ImageFormat::Jpeg || format == platform::ImageFormat::Png ||
      format == platform::ImageFormat::Unknown) {
    return DecodeWithEngine(bytes, name);
  }
  const platform::ImageDecoder* decoder = platform::FindImageDecoder(format);
  // An installed BMP decoder takes precedence, as this branch runs only when none was found.
  if (!decoder && format == platform::ImageFormat::Bmp) {
    // BMP is read by the general image facility unless start-up installed another reader.
    auto texture = std::make_shared<platform::Texture>(2, 2, name);
    std::string error;
    if (!platform::DecodeBmp(*texture, bytes, &error)) {
      base::LogError("Unable to decode texture " + name + ": " + error);
      return nullptr;
    }
    texture->readable = false;
    return texture;
  }
  if (!decoder) {
    base::LogError(std::string("No decoder for ") + platform::ImageFormatName(format) +
                   " images is installed; texture " + name + " not loaded");
    return nullptr;
  }
  std::shared_ptr<platform::Texture> texture = (*decoder)(bytes);
  if (!texture) return nullptr;
  if (texture->Width() > platform::Texture::kMaxSize ||
      texture->Height() > platform::Texture::kMaxSize) {
    return nullptr;
  }
  // The decoder receives only the bytes, so the name is set afterwards.
  texture->name = name;
  return texture;
}

void TextureLoader::Load(const std::string& path, TextureCallback onLoaded,
                         std::shared_ptr<ResourceProvider> from) {
  if (!from) from = ResourceProvider::CurrentProvider();
  ResourceProvider::LoadData(
      from, path,
      ResourceProvider::BufferCallback(
          [path, onLoaded = std::move(onLoaded)](ResourceBuffer buffer) {
            std::shared_ptr<platform::Texture> texture;
            if (!buffer.IsNull()) texture = Decode(buffer.Content(), path);
            // Decoding is finished, so the array goes back to the provider before the callback
            // runs code of unknown length.
            buffer.dispose();
            if (onLoaded) onLoaded(std::move(texture));
          }));
}

void TextureLoader::Destroy(const std::shared_ptr<platform::Texture>& texture) {
  if (!texture) return;
  if (texture->IsBuiltIn()) {
    base::LogError("Tried to destroy built-in texture");
    return;
  }
  texture->Destroy();
}

void TextureLoader::Load(const std::vector<std::string>& keys, std::function<void()> onComplete) {
  // The callback may outlive this loader. The weak token is tested before `value` is touched;
  // onComplete runs either way.
  std::weak_ptr<char> alive = AliveToken();
  // With no keys the path is empty, so the provider entry point hands over a null buffer at once:
  // `value` becomes null and onComplete still runs.
  Load(keys.empty() ? std::string() : keys[0],
       [this, alive, onComplete = std::move(onComplete)](std::shared_ptr<platform::Texture> t) {
         if (!alive.expired()) value = std::move(t);
         if (onComplete) onComplete();
       });
}

void TextureLoader::Unload() {
  // Destroy must come before the reset, which gives up this loader's reference. A built-in texture
  // is refused there but still released here.
  Destroy(value);
  value.reset();
}

}  // namespace Corvanta::Player
