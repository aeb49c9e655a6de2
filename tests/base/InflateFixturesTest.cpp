// Inflate against streams written by an independent encoder (tools/make-base-fixtures.py).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "base/Codecs.h"
#include "base/Log.h"
#include "support/CaseName.h"

namespace base {
namespace {

Bytes ReadFixture(const std::string& name) {
  std::ifstream in(std::string(CORVANTA_SOURCE_DIR) + "/tests/fixtures/base/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct StreamCase {
  const char* file;
  DeflateFormat format;
};

class Inflate_Fixtures : public testing::TestWithParam<StreamCase> {};

TEST_P(Inflate_Fixtures, InflatesAndRejectsDamage) {
  const Bytes plain = ReadFixture("plain.txt");
  const Bytes stream = ReadFixture(GetParam().file);
  const DeflateFormat format = GetParam().format;
  ASSERT_FALSE(plain.empty());

  auto out = Inflate(stream, format, plain.size());
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(*out, plain);
  EXPECT_EQ(Inflate(stream, format, 1 << 20), plain);  // a roomy cap changes nothing

  LogCapture capture;
  EXPECT_EQ(Inflate(stream, format, plain.size() - 1), std::nullopt) << "one byte over the cap";
  EXPECT_EQ(Inflate(ByteSpan(stream).first(stream.size() - 1), format, 1 << 20), std::nullopt) << "truncated";
  EXPECT_EQ(Inflate(ByteSpan(stream).first(stream.size() / 2), format, 1 << 20), std::nullopt) << "half";
  Bytes trailing = stream;
  trailing.push_back(0x42);
  EXPECT_EQ(Inflate(trailing, format, 1 << 20), std::nullopt) << "bytes after the end";
  const DeflateFormat other = format == DeflateFormat::Zlib ? DeflateFormat::Raw : DeflateFormat::Zlib;
  EXPECT_EQ(Inflate(stream, other, 1 << 20), std::nullopt) << "wrong format";
  EXPECT_EQ(capture.Count(LogLevel::Error, "Inflate"), 5);
}

INSTANTIATE_TEST_SUITE_P(Streams, Inflate_Fixtures,
                         testing::Values(StreamCase{"plain.zlib", DeflateFormat::Zlib},
                                         StreamCase{"plain-flushed.zlib", DeflateFormat::Zlib},
                                         StreamCase{"plain.deflate", DeflateFormat::Raw},
                                         StreamCase{"plain-stored.deflate", DeflateFormat::Raw}),
                         testing::CaseNameOf(&StreamCase::file));

TEST(Inflate_Checksum, DamagedAdlerFails) {
  const Bytes plain = ReadFixture("plain.txt");
  Bytes stream = ReadFixture("plain.zlib");
  stream.back() ^= 1;
  LogCapture capture;
  EXPECT_EQ(Inflate(stream, DeflateFormat::Zlib, plain.size()), std::nullopt);
  EXPECT_TRUE(capture.Contains("Inflate"));
}

TEST(Inflate_Garbage, FailsCleanly) {
  LogCapture capture;
  const Bytes junk = {0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01};
  EXPECT_EQ(Inflate(junk, DeflateFormat::Zlib, 1000), std::nullopt);
  EXPECT_EQ(Inflate({}, DeflateFormat::Zlib, 1000), std::nullopt);
  EXPECT_EQ(Inflate({}, DeflateFormat::Raw, 1000), std::nullopt);
}

// Bytes after the end of a stream fail by default; a caller whose container ends with the
// stream can leave them unread (they never reach the output).
TEST(Inflate_Trailing, RejectedUnlessIgnored) {
  for (DeflateFormat format : {DeflateFormat::Zlib, DeflateFormat::Raw}) {
    Bytes padded = Compress(AsBytes("story"), format);
    padded.insert(padded.end(), 31, 0);
    LogCapture capture;
    EXPECT_EQ(Inflate(padded, format, 100), std::nullopt);
    EXPECT_EQ(Inflate(padded, format, 100, true), (Bytes{'s', 't', 'o', 'r', 'y'}));
    // A stream that is cut short is still damaged.
    const Bytes cut(padded.begin(), padded.begin() + 3);
    EXPECT_EQ(Inflate(cut, format, 100, true), std::nullopt);
  }
}

// Our compressor's output is read back by a plain reader: the cap and sizes agree at the edge.
TEST(Inflate_Cap, ExactCapAndZeroCap) {
  const Bytes one = Compress(AsBytes("x"), DeflateFormat::Raw);
  EXPECT_EQ(Inflate(one, DeflateFormat::Raw, 1), Bytes{'x'});
  LogCapture capture;
  EXPECT_EQ(Inflate(one, DeflateFormat::Raw, 0), std::nullopt);
}

}  // namespace
}  // namespace base
