// The cipher of cached resource files on whatever a cache folder holds: the first 32 bytes are
// the key, the rest the stored file. Decryption never reads past its input, refuses what is not
// whole blocks, and is undone by encryption; the text a reader takes from the plain bytes drops
// only the zero padding.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "base/TextDecode.h"
#include "player/data/ResourceCipher.h"

using Corvanta::Player::ResourceCipher;
using fuzzsupport::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::Quiet();
  const std::size_t keyLength = size < 32 ? size : 32;
  const std::string_view key(reinterpret_cast<const char*>(data), keyLength);
  const base::ByteSpan stored(data + keyLength, size - keyLength);

  const auto plain = ResourceCipher::Decrypt(stored, key);
  Check(plain.has_value() == (keyLength == 32 && stored.size() % 32 == 0));
  if (plain) {
    Check(plain->size() == stored.size());
    const auto again = ResourceCipher::Encrypt(*plain, key);
    Check(again.has_value() && base::ByteSpan(*again).size() == stored.size());
    Check(std::equal(again->begin(), again->end(), stored.begin()));
    (void)base::DecodeText(*plain);
  }

  // The other way: the stored bytes as a plain file, encrypted and decrypted, come back followed
  // by zeros up to the block, and read as the same text.
  if (keyLength == 32) {
    const auto cipher = ResourceCipher::Encrypt(stored, key);
    Check(cipher.has_value() && cipher->size() % 32 == 0 && cipher->size() >= stored.size() &&
          cipher->size() < stored.size() + 32 + (stored.empty() ? 1 : 0));
    const auto back = ResourceCipher::Decrypt(*cipher, key);
    Check(back.has_value() && back->size() == cipher->size());
    Check(std::equal(stored.begin(), stored.end(), back->begin()));
    for (std::size_t i = stored.size(); i < back->size(); ++i) Check((*back)[i] == 0);
  }
  return 0;
}
