/*
 * Decodes PNG, JPEG and BMP bytes into a freshly allocated RGBA8 buffer and passes it to the
 * texture with Adopt as the last step, so an earlier failure leaves the texture alone. Each
 * decoder reads the header, refuses oversized images through TooLarge, allocates, and then fills
 * the rows so that the bottom one comes first. LoadImage chooses between PNG and JPEG by
 * signature, while BMP is reached only by calling DecodeBmp directly. Failures arrive by longjmp
 * from libjpeg, as return values from libpng, and from explicit bounds checks in the BMP reader.
 */
#include "platform/media/ImageDecode.h"

#include <png.h>
// jpeglib.h needs FILE and size_t declared first.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <csetjmp>
#include <cstring>
#include <vector>
#include <jpeglib.h>

#include "platform/media/ImageFormats.h"

namespace platform {

namespace {

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

std::string SizeError(unsigned width, unsigned height) {
  return "image of " + std::to_string(width) + " x " + std::to_string(height) +
         " exceeds the largest texture size " + std::to_string(Texture::kMaxSize);
}

// Runs before any stride or buffer size is computed, which keeps those products bounded.
bool TooLarge(unsigned width, unsigned height) {
  return width > static_cast<unsigned>(Texture::kMaxSize) ||
         height > static_cast<unsigned>(Texture::kMaxSize);
}

// --- JPEG --------------------------------------------------------------------------------
// libjpeg reports errors by calling error_exit, which must not return; we longjmp back to
// the decoding function. Everything that must survive the jump lives in JpegJob (heap),
// never in locals changed after setjmp.

struct JpegJob {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  std::jmp_buf jump{};
  char message[JMSG_LENGTH_MAX] = {};
  std::unique_ptr<std::uint8_t[]> pixels;
  // Tells DecodeJpeg whether there is a decompressor to destroy; it stays false if creating one
  // fails.
  bool created = false;
};

// The message is formatted into the job before the jump, because DecodeJpeg reads it after the
// decompressor has been destroyed.
[[noreturn]] void JpegErrorExit(j_common_ptr info) {
  auto* job = reinterpret_cast<JpegJob*>(info->client_data);
  (*info->err->format_message)(info, job->message);
  std::longjmp(job->jump, 1);
}

// Replaces the default handler, which prints to stderr. Warnings about damaged but decodable data
// therefore pass silently and do not fail the decode.
void JpegSilence(j_common_ptr, int) {}

// Returns 0 on success, 1 on a libjpeg error, 2 when the image is too large.
int RunJpeg(JpegJob* job, const std::uint8_t* data, unsigned long size, unsigned* width,
            unsigned* height) {
  job->info.err = jpeg_std_error(&job->errors);
  job->errors.error_exit = JpegErrorExit;
  job->errors.emit_message = JpegSilence;
  job->info.client_data = job;
  // Must come before the first libjpeg call that can fail, and RunJpeg must still be running when
  // the jump happens. An error in any call below lands here with the value 1.
  if (setjmp(job->jump)) return 1;
  jpeg_create_decompress(&job->info);
  job->created = true;
  jpeg_mem_src(&job->info, data, size);
  jpeg_read_header(&job->info, TRUE);
  *width = job->info.image_width;
  *height = job->info.image_height;
  // The size has already been stored for the caller, which puts it into the error message.
  if (TooLarge(*width, *height)) return 2;
  // Set after jpeg_read_header, which chooses a default, and before decompression starts. This
  // libjpeg-turbo format writes four bytes per pixel with an opaque alpha, as the stride below
  // assumes.
  job->info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&job->info);
  const std::size_t stride = static_cast<std::size_t>(job->info.output_width) * 4;
  const unsigned rows = job->info.output_height;
  job->pixels.reset(new std::uint8_t[stride * rows]);
  // libjpeg advances output_scanline with each row read: in an image of 3 rows, scanline 0 goes to
  // row 2 and scanline 2 to row 0.
  while (job->info.output_scanline < rows) {
    // The file stores the top row first; the texture wants it last.
    JSAMPROW row = job->pixels.get() + (rows - 1 - job->info.output_scanline) * stride;
    jpeg_read_scanlines(&job->info, &row, 1);
  }
  jpeg_finish_decompress(&job->info);
  return 0;
}

}  // namespace

bool DecodeJpeg(Texture& texture, base::ByteSpan bytes, std::string* error) {
  if (bytes.empty()) {
    SetError(error, "no image data");
    return false;
  }
  auto job = std::make_unique<JpegJob>();
  unsigned width = 0, height = 0;
  const int result =
      RunJpeg(job.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), &width, &height);
  // Needed after success, error and refusal alike to free libjpeg's own memory. The pixels belong
  // to the job and are not affected.
  if (job->created) jpeg_destroy_decompress(&job->info);
  if (result == 1) {
    SetError(error, std::string("JPEG: ") + job->message);
    return false;
  }
  if (result == 2) {
    SetError(error, SizeError(width, height));
    return false;
  }
  if (!texture.Adopt(static_cast<int>(width), static_cast<int>(height), std::move(job->pixels))) {
    SetError(error, "texture cannot take the image");
    return false;
  }
  return true;
}

bool DecodePng(Texture& texture, base::ByteSpan bytes, std::string* error) {
  png_image image;
  // libpng's simplified API requires a zeroed structure with the version set before the first
  // call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    SetError(error, std::string("PNG: ") + image.message);
    png_image_free(&image);
    return false;
  }
  if (TooLarge(image.width, image.height)) {
    SetError(error, SizeError(image.width, image.height));
    // A successful begin leaves read state allocated, so leaving before the finishing call has to
    // free it.
    png_image_free(&image);
    return false;
  }
  // Makes libpng convert grey, palette and 16-bit images alike to 8-bit RGBA, so four bytes per
  // pixel holds for every PNG.
  image.format = PNG_FORMAT_RGBA;
  const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
  std::unique_ptr<std::uint8_t[]> pixels(new std::uint8_t[stride * image.height]);
  // A negative row stride makes libpng write the top row last: row 0 ends up at the bottom.
  if (!png_image_finish_read(&image, nullptr, pixels.get(), -static_cast<png_int_32>(stride),
                             nullptr)) {
    SetError(error, std::string("PNG: ") + image.message);
    png_image_free(&image);
    return false;
  }
  // Frees only libpng's internal state; width and height stay readable in the structure for Adopt.
  png_image_free(&image);
  if (!texture.Adopt(static_cast<int>(image.width), static_cast<int>(image.height),
                     std::move(pixels))) {
    SetError(error, "texture cannot take the image");
    return false;
  }
  return true;
}

// --- BMP ---------------------------------------------------------------------------------
// File header (14 bytes: "BM", size, reserved, pixel offset), then an info header: the old
// 12-byte core form (16-bit sizes, 3-byte palette entries) or the 40-byte form and its longer
// versions (signed sizes, a negative height for top-down rows, masks from 52 bytes on).

namespace {

// Neither this nor Le32 checks bounds; callers must have compared the offsets with the size first.
std::uint32_t Le16(base::ByteSpan b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8);
}

std::uint32_t Le32(base::ByteSpan b, std::size_t at) {
  // The bytes are widened before shifting, since a byte of 0x80 or more shifted left by 24 would
  // not fit a signed int.
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// One channel taken out of a pixel by its mask and scaled to 8 bits; `fallback` for no mask.
struct MaskChannel {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;

  // Finds the lowest set bit and the length of the run of ones from there: 0x03E0 gives shift 5
  // and bits 5. A zero mask returns early because the first loop would find no bit to stop at, and
  // the limit in the second keeps the shift below 32 for masks that reach the top bit.
  explicit MaskChannel(std::uint32_t m) : mask(m) {
    if (!mask) return;
    while (!((mask >> shift) & 1u)) ++shift;
    while (bits < 32 - shift && ((mask >> (shift + bits)) & 1u)) ++bits;
  }
  std::uint8_t Get(std::uint32_t pixel, std::uint8_t fallback) const {
    if (!mask) return fallback;
    const std::uint32_t v = (pixel & mask) >> shift;
    // Wide channels keep their upper 8 bits: a 10-bit 1023 becomes 255.
    if (bits >= 8) return static_cast<std::uint8_t>(v >> (bits - 8));
    const std::uint32_t top = (1u << bits) - 1;
    // Narrow channels are scaled with rounding so that the full range is reached: in 5 bits, 31
    // gives 255 and 16 gives (4080 + 15) / 31 = 132.
    return static_cast<std::uint8_t>((v * 255 + top / 2) / top);
  }
};

}  // namespace

bool DecodeBmp(Texture& texture, base::ByteSpan b, std::string* error) {
  constexpr std::uint32_t kRgb = 0, kBitFields = 3, kAlphaBitFields = 6;
  // 26 bytes are the file header plus the 12-byte core header, enough for every core field read
  // below.
  if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') {
    SetError(error, "BMP: not a BMP file");
    return false;
  }
  const std::uint32_t pixelOffset = Le32(b, 10);
  const std::uint32_t headerSize = Le32(b, 14);
  const bool core = headerSize == 12;
  if (!core && headerSize < 40) {
    SetError(error, "BMP: unknown header size " + std::to_string(headerSize));
    return false;
  }
  // The sum is 64-bit, so a huge header size cannot wrap around. Past this check, the fields of
  // the 40-byte form are known to be present too.
  if (static_cast<std::uint64_t>(14) + headerSize > b.size()) {
    SetError(error, "BMP: header cut short");
    return false;
  }
  std::int64_t width = 0, height = 0;
  std::uint32_t bpp = 0, compression = kRgb, colours = 0;
  if (core) {
    width = Le16(b, 18);
    height = Le16(b, 20);
    bpp = Le16(b, 24);
  } else {
    width = static_cast<std::int32_t>(Le32(b, 18));
    height = static_cast<std::int32_t>(Le32(b, 22));
    bpp = Le16(b, 28);
    compression = Le32(b, 30);
    colours = Le32(b, 46);
  }
  const bool topDown = height < 0;
  // The height is held in 64 bits, so even the lowest 32-bit value, -2147483648, can be negated.
  if (topDown) height = -height;
  if (width <= 0 || height <= 0) {
    SetError(error, "BMP: empty image");
    return false;
  }
  if (TooLarge(static_cast<unsigned>(std::min<std::int64_t>(width, UINT32_MAX)),
               static_cast<unsigned>(std::min<std::int64_t>(height, UINT32_MAX)))) {
    SetError(error, SizeError(static_cast<unsigned>(width), static_cast<unsigned>(height)));
    return false;
  }
  const bool paletted = bpp == 1 || bpp == 4 || bpp == 8;
  if (!paletted && bpp != 16 && bpp != 24 && bpp != 32) {
    SetError(error, "BMP: unsupported depth of " + std::to_string(bpp) + " bits");
    return false;
  }
  const bool masked = compression == kBitFields || compression == kAlphaBitFields;
  if (compression != kRgb && !(masked && (bpp == 16 || bpp == 32))) {
    SetError(error, "BMP: compression " + std::to_string(compression) + " is not supported");
    return false;
  }

  // Masks: in the header from 52 bytes on, else (bit-field images) right after it.
  std::uint32_t masks[4] = {0, 0, 0, 0};
  std::size_t afterHeader = 14 + headerSize;
  if (masked) {
    const int count = compression == kAlphaBitFields ? 4 : 3;
    std::size_t at = 54;
    // With a 40-byte header and three masks, 40 is below 52, so the masks are read right after the
    // header, at 54. A 52-byte header contains them at the same offset.
    if (headerSize < 40 + 4u * static_cast<unsigned>(count)) {
      at = afterHeader;
      afterHeader += 4u * static_cast<unsigned>(count);
    }
    if (at + 4u * static_cast<unsigned>(count) > b.size()) {
      SetError(error, "BMP: bit masks cut short");
      return false;
    }
    for (int i = 0; i < count; ++i) masks[i] = Le32(b, at + 4u * static_cast<unsigned>(i));
    // Headers this long carry an alpha mask at bytes 66 to 69, inside the header length already
    // checked. If it is zero, MaskChannel falls back to opaque.
    if (headerSize >= 56) masks[3] = Le32(b, 66);
  } else if (bpp == 16) {
    // Plain 16-bit pixels are 5-5-5 with the top bit ignored, so 0x7FFF decodes to opaque white.
    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  } else if (bpp == 32) {
    masks[0] = 0x00FF0000, masks[1] = 0x0000FF00, masks[2] = 0x000000FF;  // 4th byte unused
  }

  std::vector<Color32> palette;
  if (paletted) {
    const std::uint32_t most = 1u << bpp;
    // A count of zero, or one larger than the depth can index, means a full palette: 4 bits with 0
    // colours gives 16 entries.
    const std::uint32_t count = colours == 0 || colours > most ? most : colours;
    const std::size_t entry = core ? 3 : 4;
    if (afterHeader + count * entry > b.size()) {
      SetError(error, "BMP: palette cut short");
      return false;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::size_t at = afterHeader + i * entry;
      // Entries are stored blue, green, red. The fourth byte of the longer form is ignored and the
      // colour made opaque.
      palette.push_back({b[at + 2], b[at + 1], b[at], 255});
    }
  }

  // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 *
  // 4 = 16 bytes, one of them padding.
  const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bpp + 31) / 32 * 4;
  // The offset is tested first so that the subtraction cannot wrap. Together the two tests keep
  // every row read below inside the file.
  if (pixelOffset > b.size() || stride * static_cast<std::uint64_t>(height) > b.size() - pixelOffset) {
    SetError(error, "BMP: pixel data cut short");
    return false;
  }
  const MaskChannel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
  const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
  std::unique_ptr<std::uint8_t[]> pixels(new std::uint8_t[w * h * 4]);
  for (std::size_t row = 0; row < h; ++row) {
    const std::uint8_t* src = b.data() + pixelOffset + row * stride;
    // Bottom-up files store the bottom row first, as the texture does.
    std::uint8_t* out = pixels.get() + (topDown ? h - 1 - row : row) * w * 4;
    for (std::size_t x = 0; x < w; ++x) {
      Color32 c;
      if (paletted) {
        // The leftmost pixel sits in the highest bits of its byte: at 4 bits, x = 0 shifts by 4
        // and x = 1 shifts by 0.
        const std::size_t bit = x * bpp;
        const unsigned index = (src[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
        // A palette may be shorter than the depth allows, so an index beyond it becomes opaque
        // black.
        c = index < palette.size() ? palette[index] : Color32{0, 0, 0, 255};
      } else if (bpp == 24) {
        c = {src[x * 3 + 2], src[x * 3 + 1], src[x * 3], 255};
      } else {
        const std::uint32_t p = bpp == 16 ? Le16({src, 2 * w}, 2 * x) : Le32({src, 4 * w}, 4 * x);
        // A missing colour mask gives 0, while a missing alpha mask gives 255, so images without
        // alpha come out opaque.
        c = {red.Get(p, 0), green.Get(p, 0), blue.Get(p, 0), alpha.Get(p, 255)};
      }
      out[x * 4] = c.r;
      out[x * 4 + 1] = c.g;
      out[x * 4 + 2] = c.b;
      out[x * 4 + 3] = c.a;
    }
  }
  if (!texture.Adopt(static_cast<int>(w), static_cast<int>(h), std::move(pixels))) {
    SetError(error, "texture cannot take the image");
    return false;
  }
  return true;
}

bool LoadImage(Texture& texture, base::ByteSpan bytes, bool markNonReadable, std::string* error) {
  bool ok = false;
  if (IsPng(bytes)) {
    ok = DecodePng(texture, bytes, error);
  } else if (IsJpeg(bytes)) {
    ok = DecodeJpeg(texture, bytes, error);
  } else {
    SetError(error, "not a PNG or JPEG image");
  }
  // Cleared only after a successful decode; a failed load, or one without the flag, does not
  // change it here.
  if (ok && markNonReadable) texture.readable = false;
  return ok;
}

}  // namespace platform
