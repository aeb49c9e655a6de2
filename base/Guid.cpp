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
  std::uint8_t b[16];
  for (int i = 0; i < 8; ++i) {
    b[i] = static_cast<std::uint8_t>(hi >> (56 - 8 * i));
    b[8 + i] = static_cast<std::uint8_t>(lo >> (56 - 8 * i));
  }
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kHex[b[i] >> 4];
    out += kHex[b[i] & 15];
  }
  return out;
}

void SeedGuid(std::uint64_t seed) {
  GuidState& st = State();
  std::lock_guard lock(st.mutex);
  st.rng.Seed(seed);
  st.seeded = true;
}

}  // namespace base
