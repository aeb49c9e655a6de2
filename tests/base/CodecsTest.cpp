#include "base/Codecs.h"

#include <gtest/gtest.h>

#include "base/Log.h"

namespace base {
namespace {

TEST(Codecs_Crc32, KnownAnswers) {
  EXPECT_EQ(Crc32(AsBytes("123456789")), 0xCBF43926u);
  EXPECT_EQ(Crc32(AsBytes("")), 0u);
  EXPECT_EQ(Crc32(AsBytes("The quick brown fox jumps over the lazy dog")), 0x414FA339u);
  // Continuing an earlier value equals one pass over the whole.
  EXPECT_EQ(Crc32(AsBytes("56789"), Crc32(AsBytes("1234"))), 0xCBF43926u);
}

TEST(Codecs_Md5, Rfc1321Suite) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (auto [text, hex] : cases) {
    EXPECT_EQ(Md5Hex(AsBytes(text)), hex) << text;
    // The same digest when fed in pieces, and the hasher is reusable after Final.
    Md5Hasher hasher;
    const std::string_view s(text);
    for (std::size_t i = 0; i < s.size(); i += 7) hasher.Update(AsBytes(s.substr(i, 7)));
    const Md5Digest d = hasher.Final();
    EXPECT_EQ(HexLower(d), hex);
    hasher.Update(AsBytes(text));
    const Md5Digest again = hasher.Final();
    EXPECT_EQ(HexLower(again), hex);
  }
}

TEST(Codecs_Base64, Rfc4648Vectors) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (auto [plain, encoded] : cases) {
    EXPECT_EQ(Base64Encode(AsBytes(plain)), encoded);
    auto decoded = Base64Decode(encoded);
    ASSERT_TRUE(decoded.has_value()) << encoded;
    EXPECT_EQ(AsText(*decoded), plain);
  }
  const Bytes all = [] {
    Bytes b;
    for (int i = 0; i < 256; ++i) b.push_back(static_cast<std::uint8_t>(i));
    return b;
  }();
  EXPECT_EQ(Base64Decode(Base64Encode(all)), all);
}

TEST(Codecs_Base64, RejectsDamagedText) {
  LogCapture capture;
  for (const char* bad : {"Zg=", "Zg", "Z===", "====", "Zg==Zg==", "Zm9v!A==", "Zm 9v", "Zm9\n", "=Zm9"}) {
    EXPECT_EQ(Base64Decode(bad), std::nullopt) << bad;
  }
  EXPECT_GT(capture.Lines().size(), 0u);
}

TEST(Codecs_Deflate, RoundTripsBothFormats) {
  std::string body;
  for (int i = 0; i < 5000; ++i) body += "line " + std::to_string(i) + " of the text\n";
  for (auto format : {DeflateFormat::Zlib, DeflateFormat::Raw}) {
    const Bytes packed = Compress(AsBytes(body), format);
    ASSERT_FALSE(packed.empty());
    EXPECT_LT(packed.size(), body.size() / 3);
    auto unpacked = Inflate(packed, format, body.size());
    ASSERT_TRUE(unpacked.has_value());
    EXPECT_EQ(AsText(*unpacked), body);
    // The empty input round-trips too.
    auto empty = Inflate(Compress({}, format), format, 0);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
  }
}

TEST(Codecs_Inflate, OutputOverCapFails) {
  const Bytes zeros(10'000'000, 0);
  const Bytes bomb = Compress(zeros, DeflateFormat::Zlib, 9);
  ASSERT_LT(bomb.size(), 20'000u);
  LogCapture capture;
  EXPECT_EQ(Inflate(bomb, DeflateFormat::Zlib, 1'000'000), std::nullopt);
  EXPECT_EQ(Inflate(bomb, DeflateFormat::Zlib, zeros.size() - 1), std::nullopt);
  EXPECT_TRUE(capture.Contains("limit"));
  auto exact = Inflate(bomb, DeflateFormat::Zlib, zeros.size());
  ASSERT_TRUE(exact.has_value());
  EXPECT_EQ(exact->size(), zeros.size());
}

// A large stream whose ratio changes half way (zeros, then noise) makes Inflate resize its
// buffer after its first estimate; the output must still be exact, and a cap just below fails.
TEST(Codecs_Inflate, LargeStreamWithChangingRatio) {
  Bytes body(3'000'000, 0);
  std::uint32_t x = 12345;
  for (std::size_t i = body.size() / 2; i < body.size(); ++i) {
    x = x * 1103515245u + 12345u;
    body[i] = static_cast<std::uint8_t>(x >> 24);
  }
  for (auto format : {DeflateFormat::Zlib, DeflateFormat::Raw}) {
    const Bytes packed = Compress(body, format);
    auto out = Inflate(packed, format, 64'000'000);
    ASSERT_TRUE(out.has_value());
    EXPECT_TRUE(*out == body);
    EXPECT_LE(out->capacity(), 2 * body.size() + 65536);
    LogCapture capture;
    EXPECT_EQ(Inflate(packed, format, body.size() - 1), std::nullopt);
  }
}

}  // namespace
}  // namespace base
