#pragma once
// The engine's own image decoding: PNG (libpng) and JPEG (libjpeg) bytes into a texture, and
// the general BMP reader. Pixels come out RGBA8 with row 0 at the bottom. Images wider or taller than
// Texture::kMaxSize are refused from their header, before any pixel memory is allocated.
#include <string>

#include "base/Bytes.h"
#include "platform/media/Texture.h"

namespace platform {

// Decodes PNG or JPEG bytes (told apart by their signature) into `texture`, which takes the
// image's size. On failure gives false, leaves the texture as it was and, when `error` is
// given, says why. `markNonReadable` clears `texture.readable` after a successful load.
bool LoadImage(Texture& texture, base::ByteSpan bytes, bool markNonReadable = false,
               std::string* error = nullptr);

bool DecodePng(Texture& texture, base::ByteSpan bytes, std::string* error = nullptr);
bool DecodeJpeg(Texture& texture, base::ByteSpan bytes, std::string* error = nullptr);
// Uncompressed BMP: 1, 4 and 8 bits through the palette, 16, 24 and 32 bits (plain or with
// bit masks), rows bottom-up or top-down. Run-length and embedded JPEG/PNG are refused.
bool DecodeBmp(Texture& texture, base::ByteSpan bytes, std::string* error = nullptr);

}  // namespace platform
