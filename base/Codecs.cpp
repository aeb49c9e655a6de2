// Sections: CRC-32, deflate and bounded inflate, MD5, hexadecimal, Base64.
#include "base/Codecs.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <climits>

#include "base/Log.h"

namespace base {

// ---- CRC-32 ----

std::uint32_t Crc32(ByteSpan data, std::uint32_t crc) {
  // crc32_z takes a size_t length, so inputs above 4 GiB need no slicing here, unlike the uInt
  // counters of the deflate and inflate loops below.
  return static_cast<std::uint32_t>(crc32_z(crc, data.data(), data.size()));
}

// ---- deflate and bounded inflate ----

namespace {

// zlib reads the sign as the framing: 15 means a 32 KiB window with a zlib header and an Adler-32
// trailer, -15 the same window with neither. Raw streams therefore carry no checksum, and damage
// that still decodes goes unnoticed here.
constexpr int WindowBits(DeflateFormat format) { return format == DeflateFormat::Zlib ? 15 : -15; }

// zlib's avail_in and avail_out are uInt, which is narrower than size_t on 64-bit platforms. A
// larger buffer is offered in slices, and the loops work out what is left after each call.
constexpr uInt ClampUInt(std::size_t n) { return n > UINT_MAX ? UINT_MAX : static_cast<uInt>(n); }

}  // namespace

// An empty result always means failure, because even empty input compresses to a few bytes of
// stream.
Bytes Compress(ByteSpan data, DeflateFormat format, int level) {
  if (level < -1 || level > 9) level = Z_DEFAULT_COMPRESSION;
  z_stream zs{};
  if (deflateInit2(&zs, level, Z_DEFLATED, WindowBits(format), 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    LogError("Compress: cannot start the compressor");
    return {};
  }
  // With this bound one deflate call is normally enough. Where uLong is narrower than size_t the
  // cast can make the bound too small, and the growth step in the loop covers that.
  Bytes out(deflateBound(&zs, static_cast<uLong>(data.size())));
  std::size_t inPos = 0, outPos = 0;
  int ret = Z_OK;
  while (ret == Z_OK || ret == Z_BUF_ERROR) {
    if (outPos == out.size()) out.resize(out.size() * 2 + 64);
    zs.next_in = const_cast<Bytef*>(data.data() + inPos);
    zs.avail_in = ClampUInt(data.size() - inPos);
    zs.next_out = out.data() + outPos;
    zs.avail_out = ClampUInt(out.size() - outPos);
    const uInt inBefore = zs.avail_in, outBefore = zs.avail_out;
    // Z_FINISH may be passed only with the slice that reaches the end of the input, or the stream
    // would be closed early. Once true this stays true, as zlib requires after the first Z_FINISH.
    const bool last = data.size() - inPos == zs.avail_in;
    ret = deflate(&zs, last ? Z_FINISH : Z_NO_FLUSH);
    inPos += inBefore - zs.avail_in;
    outPos += outBefore - zs.avail_out;
    // Z_BUF_ERROR is not fatal to zlib, so the loop goes on after it. No progress although output
    // room is left means that it never will progress; leaving here with ret unequal to
    // Z_STREAM_END reports the failure.
    if (ret == Z_BUF_ERROR && inBefore == zs.avail_in && outBefore == zs.avail_out && zs.avail_out != 0) break;
  }
  deflateEnd(&zs);
  if (ret != Z_STREAM_END) {
    LogError("Compress: compression failed");
    return {};
  }
  out.resize(outPos);
  return out;
}

std::optional<Bytes> Inflate(ByteSpan data, DeflateFormat format, std::size_t maxOutput,
                             bool ignoreTrailing) {
  z_stream zs{};
  if (inflateInit2(&zs, WindowBits(format)) != Z_OK) {
    LogError("Inflate: cannot start the decompressor");
    return std::nullopt;
  }
  // The output goes straight into the result, so the buffer size is guessed rather than
  // grown by copying: small inputs start at a typical ratio; large ones inflate a sample
  // first and then size the buffer from the ratio seen so far (plus a margin).
  Bytes out;
  // The first size is four times the input, kept between 4096 bytes and 256 KiB and then cut to
  // maxOutput: 100 bytes of input start at 4096, 10,000 at 40,000 and 1 MiB at 262,144.
  out.resize(std::min(maxOutput, std::max<std::size_t>(4096, std::min<std::size_t>(data.size() * 4, 256 * 1024))));
  std::size_t inPos = 0, outPos = 0;
  const char* failure = nullptr;
  for (;;) {
    std::uint8_t probe = 0;  // once the cap is reached: does the stream hold one byte more?
    if (outPos == out.size() && out.size() < maxOutput) {
      // Say 65,536 of 1,048,576 input bytes gave 262,144: the ratio is 4, the estimate 4,194,304
      // and the new size 4,521,984 with the margin. The divisor is at least 1 in case no input has
      // been counted yet.
      const double ratio = static_cast<double>(outPos) / static_cast<double>(std::max<std::size_t>(inPos, 1));
      const double estimate = ratio * static_cast<double>(data.size());
      const double wanted = std::max(estimate * 1.0625 + 65536.0, static_cast<double>(out.size()) * 1.25);
      // The comparison is made in double, before the cast, so an estimate too large for size_t is
      // never converted.
      out.resize(wanted >= static_cast<double>(maxOutput) ? maxOutput : static_cast<std::size_t>(wanted));
    }
    // The step above has enlarged any full buffer still below maxOutput, so a full buffer here is
    // exactly maxOutput long. Output that just fits may still need a call to read the end marker
    // and trailer, so zlib gets the one-byte probe to write to, and only a byte landing there is a
    // failure.
    const bool atCap = outPos == out.size();
    zs.next_in = const_cast<Bytef*>(data.data() + inPos);
    zs.avail_in = ClampUInt(data.size() - inPos);
    zs.next_out = atCap ? &probe : out.data() + outPos;
    zs.avail_out = atCap ? 1 : ClampUInt(out.size() - outPos);
    const uInt inBefore = zs.avail_in, outBefore = zs.avail_out;
    const int ret = inflate(&zs, Z_NO_FLUSH);
    const std::size_t produced = outBefore - zs.avail_out;
    inPos += inBefore - zs.avail_in;
    if (atCap && produced > 0) {
      failure = "output larger than the limit";
      break;
    }
    outPos += produced;
    if (ret == Z_STREAM_END) {
      if (inPos != data.size() && !ignoreTrailing) failure = "data after the end of the stream";
      break;
    }
    if (ret == Z_OK) continue;
    if (ret == Z_BUF_ERROR && zs.avail_out == 0) continue;  // room ran out; grow or probe
    // All input is used and no end marker was seen. Empty input ends up here too.
    if (ret == Z_BUF_ERROR && inPos == data.size()) {
      failure = "stream ends early";
    } else {
      // zlib's messages are constant strings, so the pointer stays valid after inflateEnd. Some
      // results set no message, such as a request for a preset dictionary, and get the general
      // text.
      failure = zs.msg ? zs.msg : "damaged data";
    }
    break;
  }
  inflateEnd(&zs);
  if (failure) {
    LogError(std::string("Inflate: ") + failure);
    return std::nullopt;
  }
  out.resize(outPos);
  // Shrinking may copy the whole result, so it is done only for a large surplus: 100,000 bytes of
  // output keep any capacity up to 265,536.
  if (out.capacity() > 2 * outPos + 65536) out.shrink_to_fit();
  return out;
}

// ---- MD5 ----

Md5Digest Md5(ByteSpan data) {
  Md5Hasher hasher;
  hasher.Update(data);
  return hasher.Final();
}

std::string Md5Hex(ByteSpan data) {
  const Md5Digest d = Md5(data);
  return HexLower(d);
}

Md5Hasher::Md5Hasher() : ctx_(EVP_MD_CTX_new()) {
  if (!ctx_ || EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(ctx_), EVP_md5(), nullptr) != 1) {
    LogError("Md5Hasher: the MD5 digest is not available");
  }
}

Md5Hasher::~Md5Hasher() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(ctx_)); }

// Piece borders do not affect the digest: "ab" followed by "c" gives the same as "abc" at once.
void Md5Hasher::Update(ByteSpan data) {
  if (ctx_) EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(ctx_), data.data(), data.size());
}

Md5Digest Md5Hasher::Final() {
  Md5Digest digest{};
  // Without a context the digest is all zeros; the constructor has already logged why.
  if (!ctx_) return digest;
  auto* ctx = static_cast<EVP_MD_CTX*>(ctx_);
  unsigned int len = 0;
  EVP_DigestFinal_ex(ctx, digest.data(), &len);
  // Ready for the next message.
  EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
  return digest;
}

// ---- hexadecimal ----

std::string HexLower(ByteSpan data) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(data.size() * 2);
  for (std::uint8_t b : data) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

// ---- Base64 ----

namespace {

bool IsBase64Char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// EVP's block functions take int lengths; work in pieces that keep whole groups.
constexpr std::size_t kEncodePiece = 3 * 256 * 1024;
// A full encode piece of 786,432 bytes gives exactly 1,048,576 characters, the size of a decode
// piece. As full pieces hold whole groups, '=' can arise only in the last one.
constexpr std::size_t kDecodePiece = 4 * 256 * 1024;

}  // namespace

std::string Base64Encode(ByteSpan data) {
  // Each started group of 3 bytes takes 4 characters: 1 byte gives 4, 4 bytes give 8, none gives
  // an empty string.
  std::string out((data.size() + 2) / 3 * 4, '\0');
  std::size_t outPos = 0;
  for (std::size_t pos = 0; pos < data.size(); pos += kEncodePiece) {
    const std::size_t n = std::min(kEncodePiece, data.size() - pos);
    // EVP_EncodeBlock ends with a zero byte: it lands on the next piece's first character,
    // or on the string's own terminator after the last piece.
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + outPos), data.data() + pos,
                                        static_cast<int>(n));
    outPos += static_cast<std::size_t>(written);
  }
  return out;
}

std::optional<Bytes> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) {
    LogWarning("Base64Decode: length is not a multiple of 4");
    return std::nullopt;
  }
  std::size_t padding = 0;
  // The length check guarantees at least 4 characters in non-empty text, so the second-last index
  // is valid. "QUI=" has padding 1 and "QQ==" has 2.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  // EVP_DecodeBlock itself skips white space at the ends, so the alphabet is checked first. An '='
  // before the counted padding fails here as well: in "A===" the one at index 1 is refused.
  for (std::size_t i = 0; i + padding < text.size(); ++i) {
    if (!IsBase64Char(text[i])) {
      LogWarning("Base64Decode: character outside the alphabet");
      return std::nullopt;
    }
  }
  // Sized for full groups, padding included: "QQ==" decodes to 3 bytes, and the final resize
  // leaves 1.
  Bytes out(text.size() / 4 * 3);
  std::size_t outPos = 0;
  for (std::size_t pos = 0; pos < text.size(); pos += kDecodePiece) {
    const std::size_t n = std::min(kDecodePiece, text.size() - pos);
    const int written = EVP_DecodeBlock(out.data() + outPos, reinterpret_cast<const unsigned char*>(text.data() + pos),
                                        static_cast<int>(n));
    if (written < 0) {
      LogWarning("Base64Decode: damaged text");
      return std::nullopt;
    }
    outPos += static_cast<std::size_t>(written);
  }
  // EVP_DecodeBlock counts the padding characters as zero bytes.
  out.resize(outPos - padding);
  return out;
}

}  // namespace base
