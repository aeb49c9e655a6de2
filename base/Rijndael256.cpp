// Rijndael with Nb = 8 (256-bit block), Nk = 8 (256-bit key), 14 rounds, table driven.
// Sections: tables (built at compile time), key schedule, block encryption and decryption, CBC.
//
// Words hold one column, row 0 in the high byte. With eight columns the rows shift left by 0,
// 1, 3 and 4 (not 0, 1, 2, 3 as with 128-bit blocks).
#include "base/Rijndael256.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/Log.h"

namespace base {
namespace {

// ---- tables ----

constexpr std::uint8_t Xtime(std::uint8_t x) {
  return static_cast<std::uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1B : 0));
}

constexpr std::uint8_t GfMul(std::uint8_t a, std::uint8_t b) {
  std::uint8_t r = 0;
  while (b) {
    if (b & 1) r ^= a;
    a = Xtime(a);
    b >>= 1;
  }
  return r;
}

struct SBoxes {
  std::array<std::uint8_t, 256> fwd{};
  std::array<std::uint8_t, 256> inv{};
};

constexpr std::uint8_t Rotl8(std::uint8_t x, int k) {
  return static_cast<std::uint8_t>((x << k) | (x >> (8 - k)));
}

// Walks the multiplicative group by powers of 3, carrying the inverse along (powers of 1/3),
// so no inverse has to be searched for; then applies the affine transform.
constexpr SBoxes MakeSBoxes() {
  SBoxes s;
  std::uint8_t p = 1, q = 1;
  do {
    p = static_cast<std::uint8_t>(p ^ (p << 1) ^ ((p & 0x80) ? 0x1B : 0));  // p * 3
    q = static_cast<std::uint8_t>(q ^ (q << 1));                             // q / 3
    q = static_cast<std::uint8_t>(q ^ (q << 2));
    q = static_cast<std::uint8_t>(q ^ (q << 4));
    if (q & 0x80) q ^= 0x09;
    const std::uint8_t x = static_cast<std::uint8_t>(q ^ Rotl8(q, 1) ^ Rotl8(q, 2) ^ Rotl8(q, 3) ^ Rotl8(q, 4) ^ 0x63);
    s.fwd[p] = x;
    s.inv[x] = p;
  } while (p != 1);
  s.fwd[0] = 0x63;
  s.inv[0x63] = 0;
  return s;
}

constexpr SBoxes kBoxes = MakeSBoxes();

constexpr std::uint32_t Ror8(std::uint32_t w) { return (w >> 8) | (w << 24); }

using Table = std::array<std::array<std::uint32_t, 256>, 4>;

constexpr Table MakeEncTables() {
  Table t{};
  for (int x = 0; x < 256; ++x) {
    const std::uint8_t s = kBoxes.fwd[static_cast<std::size_t>(x)];
    std::uint32_t w = (std::uint32_t{GfMul(s, 2)} << 24) | (std::uint32_t{s} << 16) | (std::uint32_t{s} << 8) |
                      GfMul(s, 3);
    for (auto& row : t) {
      row[static_cast<std::size_t>(x)] = w;
      w = Ror8(w);
    }
  }
  return t;
}

constexpr Table MakeDecTables() {
  Table t{};
  for (int x = 0; x < 256; ++x) {
    const std::uint8_t s = kBoxes.inv[static_cast<std::size_t>(x)];
    std::uint32_t w = (std::uint32_t{GfMul(s, 14)} << 24) | (std::uint32_t{GfMul(s, 9)} << 16) |
                      (std::uint32_t{GfMul(s, 13)} << 8) | GfMul(s, 11);
    for (auto& row : t) {
      row[static_cast<std::size_t>(x)] = w;
      w = Ror8(w);
    }
  }
  return t;
}

constexpr Table kTe = MakeEncTables();
constexpr Table kTd = MakeDecTables();

constexpr int kRounds = 14;
constexpr int kNb = 8;

inline std::uint32_t Load(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

inline void Store(std::uint8_t* p, std::uint32_t w) {
  p[0] = static_cast<std::uint8_t>(w >> 24);
  p[1] = static_cast<std::uint8_t>(w >> 16);
  p[2] = static_cast<std::uint8_t>(w >> 8);
  p[3] = static_cast<std::uint8_t>(w);
}

inline std::uint32_t SubWord(std::uint32_t w) {
  const auto& s = kBoxes.fwd;
  return (std::uint32_t{s[w >> 24]} << 24) | (std::uint32_t{s[(w >> 16) & 0xFF]} << 16) |
         (std::uint32_t{s[(w >> 8) & 0xFF]} << 8) | s[w & 0xFF];
}

// One column of a full round: the bytes of rows 0..3 come from columns j, j+a, j+b, j+c.
#define RIJ_COL(T, s, j, a, b, c, rk)                                                       \
  (T[0][(s)[(j)] >> 24] ^ T[1][((s)[((j) + (a)) & 7] >> 16) & 0xFF] ^                        \
   T[2][((s)[((j) + (b)) & 7] >> 8) & 0xFF] ^ T[3][(s)[((j) + (c)) & 7] & 0xFF] ^ (rk)[(j)])

#define RIJ_ROUND(T, in, out, rk, a, b, c)  \
  out[0] = RIJ_COL(T, in, 0, a, b, c, rk);  \
  out[1] = RIJ_COL(T, in, 1, a, b, c, rk);  \
  out[2] = RIJ_COL(T, in, 2, a, b, c, rk);  \
  out[3] = RIJ_COL(T, in, 3, a, b, c, rk);  \
  out[4] = RIJ_COL(T, in, 4, a, b, c, rk);  \
  out[5] = RIJ_COL(T, in, 5, a, b, c, rk);  \
  out[6] = RIJ_COL(T, in, 6, a, b, c, rk);  \
  out[7] = RIJ_COL(T, in, 7, a, b, c, rk)

// Encryption reads rows 1..3 from columns 1, 3 and 4 to the right; decryption from 1, 3 and
// 4 to the left (7, 5 and 4 to the right).
constexpr int kEa = 1, kEb = 3, kEc = 4;
constexpr int kDa = 7, kDb = 5, kDc = 4;

}  // namespace

// ---- key schedule ----

std::optional<Rijndael256> Rijndael256::Create(ByteSpan key) {
  if (key.size() != kKeySize) {
    LogError("Rijndael256: key must be 32 bytes, got " + std::to_string(key.size()));
    return std::nullopt;
  }
  Rijndael256 r;
  auto& w = r.encKeys_;
  for (int i = 0; i < 8; ++i) w[static_cast<std::size_t>(i)] = Load(key.data() + 4 * i);
  std::uint8_t rcon = 1;
  for (std::size_t i = 8; i < w.size(); ++i) {
    std::uint32_t t = w[i - 1];
    if (i % 8 == 0) {
      t = SubWord((t << 8) | (t >> 24)) ^ (std::uint32_t{rcon} << 24);
      rcon = Xtime(rcon);
    } else if (i % 8 == 4) {
      t = SubWord(t);
    }
    w[i] = w[i - 8] ^ t;
  }
  // Decryption keys: rounds in reverse order, InvMixColumns applied to the inner ones (the
  // equivalent inverse cipher). Td[S[x]] is InvMixColumns of x in each row position.
  auto& d = r.decKeys_;
  for (int round = 0; round <= kRounds; ++round) {
    for (int j = 0; j < kNb; ++j) {
      const std::uint32_t k = w[static_cast<std::size_t>((kRounds - round) * kNb + j)];
      std::uint32_t v = k;
      if (round != 0 && round != kRounds) {
        const auto& s = kBoxes.fwd;
        v = kTd[0][s[k >> 24]] ^ kTd[1][s[(k >> 16) & 0xFF]] ^ kTd[2][s[(k >> 8) & 0xFF]] ^ kTd[3][s[k & 0xFF]];
      }
      d[static_cast<std::size_t>(round * kNb + j)] = v;
    }
  }
  return r;
}

// ---- block encryption and decryption ----

void Rijndael256::EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
  const std::uint32_t* rk = encKeys_.data();
  std::uint32_t s[8], t[8];
  for (int j = 0; j < 8; ++j) s[j] = Load(in + 4 * j) ^ rk[j];
  for (int round = 1; round < kRounds; round += 2) {
    rk += 8;
    RIJ_ROUND(kTe, s, t, rk, kEa, kEb, kEc);
    rk += 8;
    if (round + 1 == kRounds) break;
    RIJ_ROUND(kTe, t, s, rk, kEa, kEb, kEc);
  }
  // 13 full rounds leave the state in t; the last round has no MixColumns.
  const auto& sb = kBoxes.fwd;
  for (int j = 0; j < 8; ++j) {
    const std::uint32_t v = (std::uint32_t{sb[t[j] >> 24]} << 24) |
                            (std::uint32_t{sb[(t[(j + kEa) & 7] >> 16) & 0xFF]} << 16) |
                            (std::uint32_t{sb[(t[(j + kEb) & 7] >> 8) & 0xFF]} << 8) |
                            std::uint32_t{sb[t[(j + kEc) & 7] & 0xFF]};
    Store(out + 4 * j, v ^ rk[j]);
  }
}

void Rijndael256::DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
  const std::uint32_t* rk = decKeys_.data();
  std::uint32_t s[8], t[8];
  for (int j = 0; j < 8; ++j) s[j] = Load(in + 4 * j) ^ rk[j];
  for (int round = 1; round < kRounds; round += 2) {
    rk += 8;
    RIJ_ROUND(kTd, s, t, rk, kDa, kDb, kDc);
    rk += 8;
    if (round + 1 == kRounds) break;
    RIJ_ROUND(kTd, t, s, rk, kDa, kDb, kDc);
  }
  const auto& sb = kBoxes.inv;
  for (int j = 0; j < 8; ++j) {
    const std::uint32_t v = (std::uint32_t{sb[t[j] >> 24]} << 24) |
                            (std::uint32_t{sb[(t[(j + kDa) & 7] >> 16) & 0xFF]} << 16) |
                            (std::uint32_t{sb[(t[(j + kDb) & 7] >> 8) & 0xFF]} << 8) |
                            std::uint32_t{sb[t[(j + kDc) & 7] & 0xFF]};
    Store(out + 4 * j, v ^ rk[j]);
  }
}

#undef RIJ_ROUND
#undef RIJ_COL

// ---- CBC ----

namespace {

bool CheckIv(ByteSpan iv) {
  if (iv.size() == Rijndael256::kBlockSize) return true;
  LogError("Rijndael256: IV must be 32 bytes, got " + std::to_string(iv.size()));
  return false;
}

}  // namespace

std::optional<Bytes> Rijndael256CbcEncrypt(ByteSpan key, ByteSpan iv, ByteSpan data) {
  auto cipher = Rijndael256::Create(key);
  if (!cipher || !CheckIv(iv)) return std::nullopt;
  constexpr std::size_t kB = Rijndael256::kBlockSize;
  const std::size_t blocks = (data.size() + kB - 1) / kB;
  Bytes out(blocks * kB);
  std::uint8_t chain[kB];
  std::memcpy(chain, iv.data(), kB);
  for (std::size_t b = 0; b < blocks; ++b) {
    const std::size_t at = b * kB;
    const std::size_t n = std::min(kB, data.size() - at);
    std::uint8_t block[kB] = {};  // zero padding for the last, short block
    std::memcpy(block, data.data() + at, n);
    for (std::size_t i = 0; i < kB; ++i) block[i] ^= chain[i];
    cipher->EncryptBlock(block, out.data() + at);
    std::memcpy(chain, out.data() + at, kB);
  }
  return out;
}

std::optional<Bytes> Rijndael256CbcDecrypt(ByteSpan key, ByteSpan iv, ByteSpan data) {
  auto cipher = Rijndael256::Create(key);
  if (!cipher || !CheckIv(iv)) return std::nullopt;
  constexpr std::size_t kB = Rijndael256::kBlockSize;
  if (data.size() % kB != 0) {
    LogError("Rijndael256: cipher text is not whole 32-byte blocks (" + std::to_string(data.size()) + " bytes)");
    return std::nullopt;
  }
  Bytes out(data.size());
  const std::uint8_t* chain = iv.data();
  for (std::size_t at = 0; at < data.size(); at += kB) {
    cipher->DecryptBlock(data.data() + at, out.data() + at);
    for (std::size_t i = 0; i < kB; ++i) out[at + i] ^= chain[i];
    chain = data.data() + at;
  }
  return out;
}

}  // namespace base
