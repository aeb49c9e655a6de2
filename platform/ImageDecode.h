#pragma once
// The engine's own image decoding: PNG (libpng) and JPEG (libjpeg) bytes into a texture.
// Pixels come out RGBA8 with row 0 at the bottom. Images wider or taller than
// Texture::kMaxSize are refused from their header, before any pixel memory is allocated.
#include <string>

#include "base/Bytes.h"
#include "platform/Texture.h"

namespace platform {

// Decodes PNG or JPEG bytes (told apart by their signature) into `texture`, which takes the
// image's size. On failure gives false, leaves the texture as it was and, when `error` is
// given, says why. `markNonReadable` clears `texture.readable` after a successful load.
bool LoadImage(Texture& texture, base::ByteSpan bytes, bool markNonReadable = false,
               std::string* error = nullptr);

bool DecodePng(Texture& texture, base::ByteSpan bytes, std::string* error = nullptr);
bool DecodeJpeg(Texture& texture, base::ByteSpan bytes, std::string* error = nullptr);

}  // namespace platform
