/*
 * Recognises an image format from the leading bytes of the data and keeps one decoder slot per
 * format. Detection and lookup are separate steps: DetectImageFormat picks an ImageFormat, and
 * that value indexes the table that SetImageDecoder fills and FindImageDecoder reads. The table is
 * process-wide and has no lock, so callers on several threads must order their calls themselves.
 */
#include "platform/media/ImageFormats.h"

#include <array>
#include <cstring>

namespace platform {

namespace {

bool StartsWith(base::ByteSpan b, std::size_t at, const char* text) {
  const std::size_t n = std::strlen(text);
  return b.size() >= at + n && std::memcmp(b.data() + at, text, n) == 0;
}

// Checks no bounds: at + 1 must lie inside the span, which IsTga's 18-byte test ensures. The bytes
// 0x34, 0x12 give 0x34 | 0x1200 = 0x1234.
std::uint16_t U16LE(base::ByteSpan b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// Tga must stay the last enumerator. With Unknown at 0 and Tga at 8 this gives 9 slots, of which
// those of Unknown, Jpeg and Png stay empty.
constexpr std::size_t kFormats = static_cast<std::size_t>(ImageFormat::Tga) + 1;

std::array<ImageDecoder, kFormats>& Decoders() {
  static std::array<ImageDecoder, kFormats> decoders;
  return decoders;
}

bool Replaceable(ImageFormat f) {
  return f != ImageFormat::Unknown && f != ImageFormat::Jpeg && f != ImageFormat::Png;
}

}  // namespace

const char* ImageFormatName(ImageFormat format) {
  switch (format) {
    case ImageFormat::Jpeg: return "JPEG";
    case ImageFormat::Png: return "PNG";
    case ImageFormat::WebP: return "WebP";
    case ImageFormat::Heic: return "HEIC";
    case ImageFormat::Ktx: return "KTX";
    case ImageFormat::Dds: return "DDS";
    case ImageFormat::Bmp: return "BMP";
    case ImageFormat::Tga: return "TGA";
    case ImageFormat::Unknown: break;
  }
  return "unknown";
}

bool IsJpeg(base::ByteSpan b) {
  return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

bool IsPng(base::ByteSpan b) { return b.size() >= 4 && b[0] == 0x89 && StartsWith(b, 1, "PNG"); }

bool IsWebP(base::ByteSpan b) {
  return b.size() >= 16 && StartsWith(b, 0, "RIFF") && StartsWith(b, 8, "WEBP");
}

bool IsHeic(base::ByteSpan b) {
  return b.size() >= 12 && StartsWith(b, 5, "typ") &&
         (StartsWith(b, 8, "heic") || StartsWith(b, 8, "mif1"));
}

bool IsKtx(base::ByteSpan b) {
  static constexpr std::uint8_t kId[12] = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31,
                                           0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
  return b.size() >= 12 && std::memcmp(b.data(), kId, 12) == 0;
}

bool IsDds(base::ByteSpan b) { return StartsWith(b, 0, "DDS "); }

bool IsBmp(base::ByteSpan b) { return StartsWith(b, 0, "BM"); }

bool IsTga(base::ByteSpan b) {
  if (b.size() < 18) return false;
  const std::uint8_t depth = b[16];
  return b[1] == 0 && U16LE(b, 3) == 0 && U16LE(b, 5) == 0 && b[7] == 0 &&
         (depth == 8 || depth == 24 || depth == 32);
}

// IsTga compares header fields, not a signature, so it comes after the tests that have one.
// Eighteen zero bytes pass its colour map fields but have depth 0, and so give Unknown.
ImageFormat DetectImageFormat(base::ByteSpan b) {
  if (IsJpeg(b)) return ImageFormat::Jpeg;
  if (IsPng(b)) return ImageFormat::Png;
  if (IsWebP(b)) return ImageFormat::WebP;
  if (IsHeic(b)) return ImageFormat::Heic;
  if (IsKtx(b)) return ImageFormat::Ktx;
  if (IsDds(b)) return ImageFormat::Dds;
  if (IsBmp(b)) return ImageFormat::Bmp;
  if (IsTga(b)) return ImageFormat::Tga;
  return ImageFormat::Unknown;
}

void SetImageDecoder(ImageFormat format, ImageDecoder decoder) {
  if (!Replaceable(format)) return;
  Decoders()[static_cast<std::size_t>(format)] = std::move(decoder);
}

const ImageDecoder* FindImageDecoder(ImageFormat format) {
  if (!Replaceable(format)) return nullptr;
  const ImageDecoder& d = Decoders()[static_cast<std::size_t>(format)];
  // The pointer leads into the static table: it stays valid, but a later SetImageDecoder or
  // ResetImageDecoders changes the function behind it.
  return d ? &d : nullptr;
}

void ResetImageDecoders() {
  for (auto& d : Decoders()) d = nullptr;
}

}  // namespace platform
