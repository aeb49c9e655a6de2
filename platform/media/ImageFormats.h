#pragma once
// Image signatures and the table of decoders for the formats the engine itself does not
// decode (WebP, HEIC, KTX, DDS, BMP, TGA). Start-up code installs those decoders; until a
// format has one, the texture loader reports the format and gives no texture.
#include <functional>
#include <memory>

#include "base/Bytes.h"
#include "platform/media/Texture.h"

namespace platform {

enum class ImageFormat { Unknown, Jpeg, Png, WebP, Heic, Ktx, Dds, Bmp, Tga };

const char* ImageFormatName(ImageFormat format);

bool IsJpeg(base::ByteSpan b);  // FF D8 FF
bool IsPng(base::ByteSpan b);   // 0x89 "PNG"
bool IsWebP(base::ByteSpan b);  // at least 16 bytes, "RIFF" at 0, "WEBP" at 8
bool IsHeic(base::ByteSpan b);  // at least 12 bytes, "typ" at 5, brand "heic" or "mif1" at 8
bool IsKtx(base::ByteSpan b);   // the 12-byte KTX 1.1 identifier
bool IsDds(base::ByteSpan b);   // "DDS "
bool IsBmp(base::ByteSpan b);   // "BM"
// At least 18 bytes whose header has no colour map (type, first entry, length and entry
// size all 0) and a pixel depth of 8, 24 or 32. The image type is not looked at.
bool IsTga(base::ByteSpan b);

// The first of the tests above that matches, in the texture loader's order: JPEG or PNG,
// WebP, HEIC, KTX, DDS, BMP, TGA; Unknown when none does.
ImageFormat DetectImageFormat(base::ByteSpan b);

// A decoder gives a texture or null; it never throws.
using ImageDecoder = std::function<std::shared_ptr<Texture>(base::ByteSpan bytes)>;

// Installs (or, with an empty function, removes) the decoder of a format. JPEG, PNG and
// Unknown are decoded by the engine and cannot be replaced here (ignored).
void SetImageDecoder(ImageFormat format, ImageDecoder decoder);
// The installed decoder, or null.
const ImageDecoder* FindImageDecoder(ImageFormat format);
void ResetImageDecoders();

}  // namespace platform
