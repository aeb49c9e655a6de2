// Fuzzes the base readers of outside bytes: bounded inflate (both formats), Base64 decoding,
// text decoding and UTF-8 to UTF-16 conversion.
#include <cstddef>
#include <cstdint>

#include "base/Codecs.h"
#include "base/TextDecode.h"
#include "base/Utf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  base::ByteSpan bytes(data, size);
  if (auto out = base::Inflate(bytes, base::DeflateFormat::Raw, 1 << 20)) {
    if (out->size() > (1u << 20)) __builtin_trap();
  }
  if (auto out = base::Inflate(bytes, base::DeflateFormat::Zlib, 1 << 16)) {
    if (out->size() > (1u << 16)) __builtin_trap();
  }
  if (auto decoded = base::Base64Decode(base::AsText(bytes))) {
    if (base::Base64Encode(*decoded).size() != size) __builtin_trap();
  }
  std::string text = base::DecodeText(bytes);
  // Decoded text is valid UTF-8: it survives a round trip through UTF-16 unchanged.
  if (base::Utf16ToUtf8(base::Utf8ToUtf16(text)) != text) __builtin_trap();
  (void)base::Utf16Length(base::AsText(bytes));
  return 0;
}
