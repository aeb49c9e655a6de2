// Audio from bundles and downloads: format detection and decoding from memory, full and
// streamed, on arbitrary bytes must end without crashing. Each run's work is capped: inputs
// over 64 KiB are skipped, streamed clips are read for at most 64 Ki frames, and full decoding
// only runs when the header promises no more than 1 Mi samples.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Log.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioClipStream.h"
#include "player/data/AudioClipLoader.h"

using platform::AudioClip;
using platform::AudioType;
using platform::MemoryAudioClipStream;

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

constexpr std::int64_t kMaxFullSamples = std::int64_t{1} << 20;
constexpr std::int64_t kMaxStreamedFrames = std::int64_t{1} << 16;

}  // namespace

// libvorbis 1.3.7, reached through libsndfile, keeps the header it was parsing when a damaged
// Ogg stream fails to open (about 11 KiB per file). No handle is given back for the caller to
// free, so the leak is the library's and not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbis.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    base::SetLogSink([](base::LogLevel, const std::string&) {});
    return true;
  }();
  (void)quiet;
  if (size > (std::size_t{1} << 16)) return 0;

  const base::Bytes bytes(data, data + size);
  const AudioType detected = Corvanta::Player::AudioClipLoader::DetectFormat(bytes);
  (void)platform::AudioTypeName(detected);

  for (AudioType type : {detected, AudioType::Unknown}) {
    auto stream = std::make_shared<MemoryAudioClipStream>(bytes);
    std::string error;
    auto streamed = AudioClip::Create(stream, type, "fuzz", true, &error);
    if (!streamed) {
      Check(!error.empty());
      continue;
    }
    Check(streamed->Channels() >= 1 && streamed->Channels() <= 64 && streamed->Frequency() >= 1);
    const int channels = streamed->Channels();
    const std::int64_t promised = streamed->Samples();
    std::vector<float> block(static_cast<std::size_t>(1024 * channels));
    std::int64_t read = 0;
    while (read < kMaxStreamedFrames) {
      const std::int64_t n = streamed->ReadFrames(block.data(), 1024);
      Check(n >= 0 && n <= 1024);
      if (n == 0) break;
      read += n;
    }
    if (streamed->SeekFrame(0)) (void)streamed->ReadFrames(block.data(), 1024);
    streamed->Destroy();
    Check(streamed->ReadFrames(block.data(), 1024) == 0);

    if (promised > kMaxFullSamples / channels) continue;
    auto full = AudioClip::Create(std::make_shared<MemoryAudioClipStream>(bytes), type, "fuzz",
                                  false, &error);
    if (!full) continue;
    Check(static_cast<std::int64_t>(full->Data().size()) == full->Samples() * full->Channels());
    std::vector<float> out(static_cast<std::size_t>(256 * full->Channels()));
    std::int64_t total = 0;
    for (std::int64_t n; (n = full->ReadFrames(out.data(), 256)) > 0;) total += n;
    Check(total == full->Samples());
  }
  return 0;
}
