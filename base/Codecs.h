#pragma once
// Checksums, compression, hashes and text encodings of bytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/Bytes.h"

namespace base {

// CRC-32 (zlib's polynomial). `crc` continues an earlier value.
std::uint32_t Crc32(ByteSpan data, std::uint32_t crc = 0);

enum class DeflateFormat { Zlib, Raw };

// level: 0..9, or -1 for the default.
Bytes Compress(ByteSpan data, DeflateFormat format, int level = -1);
// Fails (nullopt, with a log line) on damaged input, on trailing garbage inside the stream,
// or when the output would exceed maxOutput bytes. Never allocates beyond maxOutput.
// `ignoreTrailing`: bytes after the end of the stream are left unread instead of failing
// (for self-delimiting containers whose buffer may be longer, e.g. zero padded).
std::optional<Bytes> Inflate(ByteSpan data, DeflateFormat format, std::size_t maxOutput,
                             bool ignoreTrailing = false);

using Md5Digest = std::array<std::uint8_t, 16>;
Md5Digest Md5(ByteSpan data);
// Lower-case hexadecimal of the MD5 (32 digits).
std::string Md5Hex(ByteSpan data);
std::string HexLower(ByteSpan data);

// Incremental MD5 for data read in pieces.
class Md5Hasher {
 public:
  Md5Hasher();
  ~Md5Hasher();
  Md5Hasher(const Md5Hasher&) = delete;
  Md5Hasher& operator=(const Md5Hasher&) = delete;
  void Update(ByteSpan data);
  Md5Digest Final();

 private:
  void* ctx_;
};

// Standard Base64 with padding.
std::string Base64Encode(ByteSpan data);
// Fails on characters outside the alphabet or wrong padding.
std::optional<Bytes> Base64Decode(std::string_view text);

}  // namespace base
