/*
 * Encodes textures as 8-bit RGBA PNG through libpng, into memory or a file. EncodePng and WritePng
 * each prepare a Sink and pass it to Encode, whose callbacks send the bytes there. A libpng error
 * jumps back into Encode, which frees the libpng structs and returns false with a message for the
 * caller to log.
 */
#include "platform/render/Png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

#include "base/Log.h"

namespace platform {

namespace {

// Level 1 is zlib's fastest that still compresses, and a single fixed filter spares libpng from
// trying several on each row.
constexpr int kCompressionLevel = 1;
constexpr int kFilters = PNG_FILTER_SUB;

// Exactly one of `file` and `bytes` is set.
struct Sink {
  std::FILE* file = nullptr;
  std::vector<std::uint8_t>* bytes = nullptr;
  bool failed = false;
};

void WriteData(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  if (sink->bytes) {
    sink->bytes->insert(sink->bytes->end(), data, data + length);
  } else if (std::fwrite(data, 1, length, sink->file) != length) {
    sink->failed = true;
    // Does not return: it ends in OnError, which jumps out of the encoder.
    png_error(png, "write failed");
  }
}

void FlushData(png_structp png) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  if (sink->file) std::fflush(sink->file);
}

// libpng requires that an error handler never return. The message is copied into Encode's string
// before the jump.
void OnError(png_structp png, png_const_charp message) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  if (error) *error = message;
  png_longjmp(png, 1);
}

// Replaces libpng's default handler, which prints warnings to stderr.
void OnWarning(png_structp, png_const_charp) {}

// Encodes into the sink; the message of a failure in `error`.
bool Encode(const Texture& texture, Sink& sink, std::string& error) {
  const int w = texture.Width(), h = texture.Height();
  if (w <= 0 || h <= 0) {
    error = "the texture has no pixels";
    return false;
  }
  // Created before setjmp, because a longjmp runs no destructors; this way the normal return from
  // Encode frees it.
  std::vector<png_bytep> rows(static_cast<std::size_t>(h));
  auto* pixels = const_cast<std::uint8_t*>(texture.Pixels().data());
  // Flips the picture vertically, as PNG stores the top row first: at h = 3, rows[0] points to
  // texture row 2.
  for (int i = 0; i < h; ++i)
    rows[static_cast<std::size_t>(i)] = pixels + static_cast<std::size_t>(h - 1 - i) * static_cast<std::size_t>(w) * 4;

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, OnError, OnWarning);
  if (!png) {
    error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    error = "out of memory";
    return false;
  }
  // setjmp returns zero at first; an error in any libpng call below comes back here with a nonzero
  // value.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    if (error.empty()) error = "encoding failed";
    return false;
  }
  png_set_write_fn(png, &sink, WriteData, FlushData);
  png_set_compression_level(png, kCompressionLevel);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, kFilters);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Texture& texture, std::string* error) {
  std::vector<std::uint8_t> bytes;
  Sink sink;
  sink.bytes = &bytes;
  std::string why;
  if (!Encode(texture, sink, why)) {
    base::LogError("EncodePng: " + why);
    if (error) *error = why;
    return {};
  }
  return bytes;
}

bool WritePng(const Texture& texture, const std::string& path, std::string* error) {
  std::string why;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  bool ok = false;
  if (!f) {
    why = "cannot open the file for writing";
  } else {
    Sink sink;
    sink.file = f;
    ok = Encode(texture, sink, why);
    // Closing flushes buffered bytes, so a full disk may show only here. An earlier failure keeps
    // its own message.
    if (std::fclose(f) != 0 && ok) {
      ok = false;
      why = "write failed";
    }
    // Removes the partial file, after closing it.
    if (!ok) std::remove(path.c_str());
  }
  if (!ok) {
    base::LogError("WritePng " + path + ": " + why);
    if (error) *error = why;
  }
  return ok;
}

}  // namespace platform
