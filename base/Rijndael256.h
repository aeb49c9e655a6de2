#pragma once
// Rijndael with a 256-bit block and a 256-bit key (not AES, whose block is 128 bits), in ECB
// block form and in CBC mode with zero padding and a 32-byte IV.
#include <array>
#include <cstdint>
#include <optional>

#include "base/Bytes.h"

namespace base {

class Rijndael256 {
 public:
  static constexpr std::size_t kBlockSize = 32;
  static constexpr std::size_t kKeySize = 32;
  using Block = std::array<std::uint8_t, kBlockSize>;

  // Nullopt when the key is not 32 bytes.
  static std::optional<Rijndael256> Create(ByteSpan key);

  void EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const;
  void DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const;

 private:
  Rijndael256() = default;
  // 15 round keys of 8 words.
  std::array<std::uint32_t, 120> encKeys_{};
  std::array<std::uint32_t, 120> decKeys_{};
};

// CBC with zero padding to whole blocks; empty input gives empty output. Nullopt when the
// key is not 32 bytes or the IV is not 32 bytes (or, for decryption, the data is not whole blocks).
std::optional<Bytes> Rijndael256CbcEncrypt(ByteSpan key, ByteSpan iv, ByteSpan data);
// Returns the padded plaintext (zero padding cannot be told from data; callers trim).
std::optional<Bytes> Rijndael256CbcDecrypt(ByteSpan key, ByteSpan iv, ByteSpan data);

}  // namespace base
