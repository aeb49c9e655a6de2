// base.inflate: our bounded Inflate against a bare zlib inflate into a buffer of the known size,
// both on the same 10 MB body.
#include <zlib.h>

#include <cstdint>
#include <string>

#include "base/Codecs.h"
#include "common/BenchMain.h"

namespace {

// Text-like data with a typical deflate ratio: words drawn from a small vocabulary.
const base::Bytes& Body() {
  // Built once and shared by both sides.
  static const base::Bytes body = [] {
    static const char* const kWords[] = {"the", "story", "player", "chapter", "scene", "choice", "said",
                                         "light", "door", "opened", "quietly", "and", "she", "looked",
                                         "back", "at", "him", "before", "leaving", "room"};
    base::Bytes b;
    b.reserve(10 * 1024 * 1024);
    // A xorshift generator with a fixed seed, so every run compresses the same bytes. The seed
    // must not be zero, since the state would then stay zero.
    std::uint64_t x = 88172645463325252ull;
    while (b.size() < 10 * 1024 * 1024) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      // One draw decides everything about a word: its low end picks the word, and the value
      // shifted by 8, 16 and 24 bits decides the separator, whether a digit follows, and which
      // digit.
      const std::string w = kWords[x % 20];
      b.insert(b.end(), w.begin(), w.end());
      b.push_back((x >> 8) % 11 == 0 ? '\n' : ' ');
      if ((x >> 16) % 7 == 0) b.push_back(static_cast<std::uint8_t>('0' + (x >> 24) % 10));
    }
    // The last word can overshoot; this cuts the body to exactly 10 MB.
    b.resize(10 * 1024 * 1024);
    return b;
  }();
  return body;
}

const base::Bytes& Packed() {
  static const base::Bytes packed = base::Compress(Body(), base::DeflateFormat::Zlib);
  return packed;
}

void Ours(benchmark::State& state) {
  // Fetched before the loop, so that neither generating nor compressing the body is timed.
  const base::Bytes& packed = Packed();
  const std::size_t size = Body().size();
  for (auto _ : state) {
    auto out = base::Inflate(packed, base::DeflateFormat::Zlib, 64 * 1024 * 1024);
    if (!out || out->size() != size) {
      state.SkipWithError("inflate failed");
      break;
    }
    benchmark::DoNotOptimize(out->data());
  }
}

void Reference(benchmark::State& state) {
  const base::Bytes& packed = Packed();
  const std::size_t size = Body().size();
  for (auto _ : state) {
    // Allocated within the timed loop, since our side also produces a new buffer each time.
    base::Bytes out(size);
    z_stream zs{};
    inflateInit(&zs);
    zs.next_in = const_cast<Bytef*>(packed.data());
    zs.avail_in = static_cast<uInt>(packed.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    // With all the input present and room for the whole output, one Z_FINISH call can do the
    // complete job; another return than Z_STREAM_END means it did not. inflateEnd comes before the
    // check so that the failing path releases the state too.
    const int ret = inflate(&zs, Z_FINISH);
    inflateEnd(&zs);
    if (ret != Z_STREAM_END) {
      state.SkipWithError("zlib inflate failed");
      break;
    }
    benchmark::DoNotOptimize(out.data());
  }
}

BENCHMARK(Ours)->Name("base.inflate")->Unit(benchmark::kMillisecond);
BENCHMARK(Reference)->Name("base.inflate@zlib_inflate")->Unit(benchmark::kMillisecond);

}  // namespace
