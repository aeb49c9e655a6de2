/*
 * Both directions use the same key bytes and fixed IV, and pass the base routine's result on
 * unchanged, including none for input it refuses.
 */
#include "player/data/ResourceCipher.h"

#include "base/Rijndael256.h"

namespace Corvanta::Player {

std::optional<base::Bytes> ResourceCipher::Encrypt(base::ByteSpan plain, std::string_view key) {
  return base::Rijndael256CbcEncrypt(base::AsBytes(key), base::AsBytes(kIv), plain);
}

std::optional<base::Bytes> ResourceCipher::Decrypt(base::ByteSpan cipher, std::string_view key) {
  return base::Rijndael256CbcDecrypt(base::AsBytes(key), base::AsBytes(kIv), cipher);
}

}  // namespace Corvanta::Player
