/*
 * Tests the 256-bit block cipher first on single blocks against fixed answers, then in CBC mode
 * through the free encrypt and decrypt functions. The CBC tests cover zero padding, chaining and
 * refused arguments. Failures come back as an empty optional together with an error in the log.
 */
#include "base/Rijndael256.h"

#include <gtest/gtest.h>

#include "base/Codecs.h"
#include "base/Log.h"

namespace base {
namespace {

// Reads two digits per byte, so "2b7e" gives 0x2b and 0x7e; the loop bound drops an odd last
// digit.
Bytes FromHex(std::string_view hex) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

struct Kat {
  const char* key;
  const char* plain;
  const char* cipher;
};

// Published known answers for the 256-bit block, 256-bit key cipher.
TEST(Rijndael256_Ecb, KnownAnswers) {
  const Kat cases[] = {
      {"2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da56a784d9045190cfe",
       "3243f6a8885a308d313198a2e03707344a4093822299f31d0082efa98ec4e6c8",
       "a49406115dfb30a40418aafa4869b7c6a886ff31602a7dd19c889dc64f7e4e7a"},
      {"8000000000000000000000000000000000000000000000000000000000000000",
       "0000000000000000000000000000000000000000000000000000000000000000",
       "e62abce069837b65309be4eda2c0e149fe56c07b7082d3287f592c4a4927a277"},
  };
  for (const auto& c : cases) {
    auto cipher = Rijndael256::Create(FromHex(c.key));
    ASSERT_TRUE(cipher.has_value());
    const Bytes plain = FromHex(c.plain);
    Rijndael256::Block out{}, back{};
    cipher->EncryptBlock(plain.data(), out.data());
    EXPECT_EQ(HexLower(out), c.cipher);
    cipher->DecryptBlock(out.data(), back.data());
    EXPECT_EQ(HexLower(back), c.plain);
  }
}

TEST(Rijndael256_Cbc, RoundTripsWithZeroPadding) {
  const Bytes key = FromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
  const Bytes iv = FromHex("f0e1d2c3b4a5968778695a4b3c2d1e0f00112233445566778899aabbccddeeff");
  // The sizes sit on both sides of the 32-byte block edges, and 0 covers input without a block.
  for (std::size_t size : {0u, 1u, 31u, 32u, 33u}) {
    SCOPED_TRACE(size);
    Bytes plain(size);
    // The largest value is 32 * 7 + 1 = 225, so it fits a byte and no plain byte is zero; zeros in
    // the result can only be padding.
    for (std::size_t i = 0; i < size; ++i) plain[i] = static_cast<std::uint8_t>(i * 7 + 1);
    auto enc = Rijndael256CbcEncrypt(key, iv, plain);
    ASSERT_TRUE(enc.has_value());
    // Rounds up to whole blocks: 1 gives 32 and 33 gives 64, while 0 and 32 stay as they are,
    // without an extra padding block.
    EXPECT_EQ(enc->size(), (size + 31) / 32 * 32);
    auto dec = Rijndael256CbcDecrypt(key, iv, *enc);
    ASSERT_TRUE(dec.has_value());
    // Decryption keeps the padding, so a caller that needs the exact text must know its length.
    Bytes padded = plain;
    padded.resize(enc->size(), 0);
    EXPECT_EQ(*dec, padded);
  }
}

// CBC chains each block into the next: the second block of cipher text is the encryption of
// (plain block 2 XOR cipher block 1), checked against the block cipher directly.
TEST(Rijndael256_Cbc, ChainsBlocks) {
  const Bytes key(32, 0x11), iv(32, 0x22);
  Bytes plain(64, 0x33);
  auto enc = Rijndael256CbcEncrypt(key, iv, plain);
  ASSERT_TRUE(enc.has_value());
  auto cipher = Rijndael256::Create(key);
  Rijndael256::Block x{}, y{};
  for (int i = 0; i < 32; ++i) x[i] = static_cast<std::uint8_t>(plain[i] ^ iv[i]);
  cipher->EncryptBlock(x.data(), y.data());
  EXPECT_TRUE(std::equal(y.begin(), y.end(), enc->begin()));
  // Here y still holds the first cipher block; it must be mixed in before the next EncryptBlock
  // overwrites it.
  for (int i = 0; i < 32; ++i) x[i] = static_cast<std::uint8_t>(plain[32 + i] ^ y[i]);
  cipher->EncryptBlock(x.data(), y.data());
  EXPECT_TRUE(std::equal(y.begin(), y.end(), enc->begin() + 32));
}

TEST(Rijndael256_Cbc, BadArgumentsFail) {
  LogCapture capture;
  const Bytes key(32, 1), iv(32, 2), data(32, 3);
  EXPECT_FALSE(Rijndael256::Create(Bytes(16, 1)).has_value());
  EXPECT_FALSE(Rijndael256::Create({}).has_value());
  EXPECT_EQ(Rijndael256CbcEncrypt(Bytes(24, 1), iv, data), std::nullopt);
  EXPECT_EQ(Rijndael256CbcDecrypt(Bytes(33, 1), iv, data), std::nullopt);
  EXPECT_EQ(Rijndael256CbcEncrypt(key, Bytes(16, 2), data), std::nullopt);
  EXPECT_EQ(Rijndael256CbcDecrypt(key, iv, Bytes(31, 3)), std::nullopt);
  // Six calls above are refused: two by Create for the key length, two by the CBC functions for
  // the key, one for the IV and one for cipher text that isn't whole blocks.
  EXPECT_GE(capture.Count(LogLevel::Error, "Rijndael256"), 6);
  // The empty input is fine with a good key and gives nothing.
  auto empty = Rijndael256CbcDecrypt(key, iv, {});
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());
}

}  // namespace
}  // namespace base
