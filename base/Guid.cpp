#include "base/Guid.h"

#include <mutex>
#include <random>

namespace base {
namespace {

std::uint64_t SplitMix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// xoshiro256**: fast, with a 256-bit state filled from one 64-bit seed by splitmix64.
class Xoshiro256 {
 public:
  void Seed(std::uint64_t seed) {
    for (auto& w : s_) w = SplitMix64(seed);
  }
  std::uint64_t Next() {
    const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
  }

 private:
  std::uint64_t s_[4] = {};
};

struct GuidState {
  std::mutex mutex;
  Xoshiro256 rng;
  bool seeded = false;
};

// The low `digits` nibbles of `v` as lower-case hexadecimal, most significant first.
inline void PutHex(char* out, std::uint64_t v, int digits) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (int i = digits - 1; i >= 0; --i) {
    out[i] = kHex[v & 15];
    v >>= 4;
  }
}

GuidState& State() {
  static GuidState state;
  return state;
}

}  // namespace

std::string NewGuid() {
  std::uint64_t hi, lo;
  {
    GuidState& st = State();
    std::lock_guard lock(st.mutex);
    if (!st.seeded) {
      std::random_device device;
      const std::uint64_t seed = (static_cast<std::uint64_t>(device()) << 32) ^ device();
      st.rng.Seed(seed);
      st.seeded = true;
    }
    hi = st.rng.Next();
    lo = st.rng.Next();
  }
  // Version 4 in the high nibble of byte 6, the RFC 4122 variant in the top bits of byte 8;
  // then the text straight into a fixed buffer and one string made from it.
  hi = (hi & ~std::uint64_t{0xF000}) | 0x4000;
  lo = (lo & ~(std::uint64_t{0xC0} << 56)) | (std::uint64_t{0x80} << 56);
  char text[36];
  PutHex(text, hi >> 32, 8);
  text[8] = '-';
  PutHex(text + 9, hi >> 16, 4);
  text[13] = '-';
  PutHex(text + 14, hi, 4);
  text[18] = '-';
  PutHex(text + 19, lo >> 48, 4);
  text[23] = '-';
  PutHex(text + 24, lo, 12);
  return std::string(text, sizeof text);
}

void SeedGuid(std::uint64_t seed) {
  GuidState& st = State();
  std::lock_guard lock(st.mutex);
  st.rng.Seed(seed);
  st.seeded = true;
}

void ResetGuidSeed() {
  GuidState& st = State();
  std::lock_guard lock(st.mutex);
  st.seeded = false;
}

}  // namespace base
