/*
 * Turns encoded image bytes into texture pixels. LoadImage picks a decoder by signature; both
 * decoders check the header's size, decode into a buffer of their own and hand that to the texture
 * with Adopt as the last step, so an earlier failure leaves the texture untouched. libpng reports
 * failure by return value, but libjpeg leaves by a jump. The JPEG work is therefore split between
 * RunJpeg, which can be jumped out of at nearly any call, and DecodeJpeg, which cleans up after
 * it.
 */
#include "platform/ImageDecode.h"

#include <png.h>
// jpeglib.h needs FILE and size_t declared first.
#include <cstdio>
#include <csetjmp>
#include <cstring>
#include <jpeglib.h>

#include "platform/ImageFormats.h"

namespace platform {

namespace {

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

std::string SizeError(unsigned width, unsigned height) {
  return "image of " + std::to_string(width) + " x " + std::to_string(height) +
         " exceeds the largest texture size " + std::to_string(Texture::kMaxSize);
}

// Compares as unsigned, before the casts to int made for Adopt, so a huge header value cannot turn
// negative and pass. A side of exactly kMaxSize is accepted.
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
  // Owned by the job, so a jump out of the scanline loop does not leak the half-filled buffer.
  std::unique_ptr<std::uint8_t[]> pixels;
  // Set once jpeg_create_decompress has returned; tells DecodeJpeg whether there is a decompressor
  // to destroy.
  bool created = false;
};

// client_data leads from libjpeg's struct back to the job. The message is formatted before the
// jump, because DecodeJpeg reads it only after the decompressor is destroyed.
[[noreturn]] void JpegErrorExit(j_common_ptr info) {
  auto* job = reinterpret_cast<JpegJob*>(info->client_data);
  (*info->err->format_message)(info, job->message);
  std::longjmp(job->jump, 1);
}

// Drops warnings and trace messages. Damage that libjpeg only warns about, such as data that ends
// early, therefore does not stop the decoding.
void JpegSilence(j_common_ptr, int) {}

// Returns 0 on success, 1 on a libjpeg error, 2 when the image is too large.
int RunJpeg(JpegJob* job, const std::uint8_t* data, unsigned long size, unsigned* width,
            unsigned* height) {
  // jpeg_std_error fills in every handler, so the two overrides must come after it.
  job->info.err = jpeg_std_error(&job->errors);
  job->errors.error_exit = JpegErrorExit;
  job->errors.emit_message = JpegSilence;
  // jpeg_create_decompress preserves err and client_data when it clears the struct, so an error
  // raised inside that call already finds the job.
  job->info.client_data = job;
  // Must precede the first libjpeg call that can fail, and this function must still be running
  // when the jump happens.
  if (setjmp(job->jump)) return 1;
  jpeg_create_decompress(&job->info);
  job->created = true;
  jpeg_mem_src(&job->info, data, size);
  jpeg_read_header(&job->info, TRUE);
  *width = job->info.image_width;
  *height = job->info.image_height;
  // Leaves the decompressor created; the caller destroys it on this path too.
  if (TooLarge(*width, *height)) return 2;
  // Has to be set between reading the header and starting decompression. It gives four bytes per
  // pixel with opaque alpha, hence the stride of width × 4.
  job->info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&job->info);
  const std::size_t stride = static_cast<std::size_t>(job->info.output_width) * 4;
  const unsigned rows = job->info.output_height;
  job->pixels.reset(new std::uint8_t[stride * rows]);
  // jpeg_read_scanlines advances output_scanline, which both ends the loop and picks the target
  // row: with 3 rows, scanlines 0, 1, 2 land in rows 2, 1, 0.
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
  // One cleanup for success, error and refusal alike. It frees libjpeg's own memory; the message
  // and pixels belong to the job and stay usable below.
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
  // libpng's simplified API requires a zeroed struct with its version set before the first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    SetError(error, std::string("PNG: ") + image.message);
    png_image_free(&image);
    return false;
  }
  if (TooLarge(image.width, image.height)) {
    SetError(error, SizeError(image.width, image.height));
    png_image_free(&image);
    return false;
  }
  // Asks libpng to convert whatever the file holds (palette, grey, 16-bit) to 8-bit RGBA, so the
  // buffer size depends on width and height alone.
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
  // Releases libpng's internal state only; width and height are plain members and remain valid for
  // Adopt.
  png_image_free(&image);
  if (!texture.Adopt(static_cast<int>(image.width), static_cast<int>(image.height),
                     std::move(pixels))) {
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
  // Tied to success, so a failed load does not change the flag.
  if (ok && markNonReadable) texture.readable = false;
  return ok;
}

}  // namespace platform
