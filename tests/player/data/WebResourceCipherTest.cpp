/*
 * Checks ResourceCipher by round trips, by recomputing a first block with Rijndael256, and with
 * input it must refuse. The cipher works on 32-byte blocks, fills the last one with zeros and
 * stores no length, so callers get whole blocks back.
 */
#include "player/data/ResourceCipher.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/Rijndael256.h"

namespace Corvanta::Player {
namespace {

constexpr std::string_view kKey = "0123456789abcdefghijklmnopqrstuv";

TEST(Web_ResourceCipher, RoundTripKeepsZeroPaddingToWholeBlocks) {
  for (std::size_t n : {0u, 1u, 31u, 32u, 33u, 1000u}) {
    base::Bytes plain(n);
    for (std::size_t i = 0; i < n; ++i) plain[i] = static_cast<std::uint8_t>(i * 7 + 1);
    const auto cipher = ResourceCipher::Encrypt(plain, kKey);
    ASSERT_TRUE(cipher) << n;
    // Rounds up to whole blocks: 33 becomes 64, 32 stays 32, and 0 stays 0, so empty input gains
    // no padding block.
    EXPECT_EQ(cipher->size(), (n + 31) / 32 * 32) << n;
    const auto back = ResourceCipher::Decrypt(*cipher, kKey);
    ASSERT_TRUE(back) << n;
    ASSERT_EQ(back->size(), cipher->size()) << n;
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), back->begin())) << n;
    EXPECT_TRUE(std::all_of(back->begin() + static_cast<std::ptrdiff_t>(n), back->end(),
                            [](std::uint8_t b) { return b == 0; }))
        << n;
  }
}

TEST(Web_ResourceCipher, FirstBlockIsTheKeyedBlockOfPlainXorFixedIv) {
  base::Bytes plain(32, 0x5a);
  const auto cipher = ResourceCipher::Encrypt(plain, kKey);
  ASSERT_TRUE(cipher);
  auto block = base::Rijndael256::Create(base::AsBytes(kKey));
  ASSERT_TRUE(block);
  std::uint8_t in[32];
  std::uint8_t out[32];
  // Rebuilds the input of the block function by hand, which pins both the IV and the chaining
  // start; a round trip alone would accept any IV.
  for (int i = 0; i < 32; ++i) in[i] = static_cast<std::uint8_t>(plain[i] ^ ResourceCipher::kIv[i]);
  block->EncryptBlock(in, out);
  EXPECT_TRUE(std::equal(out, out + 32, cipher->begin()));
}

TEST(Web_ResourceCipher, RefusesBadKeysAndBrokenInput) {
  const base::Bytes plain(10, 1);
  EXPECT_FALSE(ResourceCipher::Encrypt(plain, "short"));
  EXPECT_FALSE(ResourceCipher::Encrypt(plain, std::string(33, 'k')));
  // 31 bytes is not a whole block.
  EXPECT_FALSE(ResourceCipher::Decrypt(base::Bytes(31, 0), kKey));
  const auto cipher = ResourceCipher::Encrypt(plain, kKey);
  ASSERT_TRUE(cipher);
  const auto wrong = ResourceCipher::Decrypt(*cipher, "vutsrqponmlkjihgfedcba9876543210");
  // A wrong key of the right length is not reported: the call succeeds with different bytes.
  ASSERT_TRUE(wrong);
  EXPECT_FALSE(std::equal(plain.begin(), plain.end(), wrong->begin()));
}

}  // namespace
}  // namespace Corvanta::Player
