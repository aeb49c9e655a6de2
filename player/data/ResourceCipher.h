#pragma once
// Local encryption of cached resource files: Rijndael with 256-bit blocks and keys, CBC with
// zero padding. The key is the entry's 32-character `encryptionKey` (its UTF-8 bytes); the IV
// is a fixed text that must never change, or files already cached become unreadable.
#include <optional>
#include <string_view>

#include "base/Bytes.h"

namespace Corvanta::Player {

class ResourceCipher {
 public:
  // Not a secret: it only has to be the same for every run.
  static constexpr std::string_view kIv = "7Q2M-XK4D-HV9R-P3LW-T8ZB-F6NC-J5";
  static_assert(kIv.size() == 32);

  // The ciphertext (the plain length rounded up to whole 32-byte blocks), or none for a key
  // that is not 32 bytes.
  static std::optional<base::Bytes> Encrypt(base::ByteSpan plain, std::string_view key);
  // A buffer as long as the input: the plain text followed by its zero padding. None for a
  // key that is not 32 bytes or an input that is not whole blocks.
  static std::optional<base::Bytes> Decrypt(base::ByteSpan cipher, std::string_view key);
};

}  // namespace Corvanta::Player
