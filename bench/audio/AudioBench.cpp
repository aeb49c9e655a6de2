// The audio engine against the bare work underneath it.
//   audio.mix_32      32 sources playing 44.1 kHz clips (half mono, half stereo), resampled and
//                     mixed for 10 s of output in 60 fps frame blocks, vs a bare loop doing the
//                     same interpolating multiply-adds over the same clip buffers
//   audio.decode_ogg  a 10 s Ogg Vorbis file played to its end through a streamed clip on a
//                     source, vs libsndfile reading the same file straight in the same blocks
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "common/BenchMain.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioClipStream.h"

namespace {

// 800 frames is 48000 / 60, and 600 such blocks make 480,000 frames, the 10 s that each mixing
// iteration renders. Changing one of these constants changes how much clip the voices consume, so
// the clip length in MixSet has to be checked against it.
constexpr int kOut = 48000;
constexpr int kRate = 44100;
constexpr std::int64_t kBlock = 800;   // one 60 fps frame
constexpr std::int64_t kBlocks = 600;  // 10 s
constexpr int kVoices = 32;

// --- mix_32 ---------------------------------------------------------------------------------

// Four clips of 11 s (two mono, two stereo) that the 32 voices share, each voice from its own
// offset, so that no voice reaches an end within 10 s.
struct MixSet {
  // The 32 voices hold these clips in common, so voices 0, 4, 8 and so on read the same buffer
  // from different places.
  std::vector<std::shared_ptr<platform::AudioClip>> clips;
  MixSet() {
    // 485,100 frames. Ten seconds of output consume 480,000 * 44100 / 48000 = 441,000 source
    // frames; voice 31 starts at 31,000 and so gets to 472,000, which leaves 13,100 frames to
    // spare. More voices or a longer run need a longer clip, because the bare loop has no end
    // check.
    const std::int64_t frames = 11 * kRate;
    for (int n = 0; n < 4; ++n) {
      const int channels = n < 2 ? 1 : 2;
      std::vector<float> data(static_cast<std::size_t>(frames * channels));
      for (std::int64_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
          // Each clip has its own pitch, and the right channel lies 55 Hz above the left: clip 3
          // has 550 Hz on the left and 605 Hz on the right.
          data[static_cast<std::size_t>(i * channels + c)] =
              0.1f * static_cast<float>(std::sin(2.0 * std::numbers::pi *
                                                 (220.0 + 110.0 * n + 55.0 * c) * i / kRate));
        }
      }
      clips.push_back(platform::AudioClip::FromSamples("clip", channels, kRate, std::move(data)));
    }
  }
  // The same voice % 4 rule that Mix32 uses when it sets its clips. The two must stay alike, or
  // the sides would mix a different share of mono and stereo voices.
  const platform::AudioClip& ClipOf(int voice) const {
    return *clips[static_cast<std::size_t>(voice % 4)];
  }
  static std::int64_t OffsetOf(int voice) { return 1000 * voice; }
};

const MixSet& Mix() {
  // Built on the first call and kept for the whole process, so both mixing benchmarks read the
  // very same buffers. Both call it ahead of their timed loop, which keeps the sine generation out
  // of the figures.
  static const MixSet set;
  return set;
}

void Mix32(benchmark::State& state) {
  platform::App::Reset();
  platform::AudioEngine::ResetShared();
  const MixSet& set = Mix();
  std::vector<platform::AudioSource*> sources;
  for (int v = 0; v < kVoices; ++v) {
    auto* source =
        platform::GameObject::Create("voice")->AddComponent<platform::AudioSource>().Get();
    source->SetClip(set.clips[static_cast<std::size_t>(v % 4)]);
    // Matches the 0.5f factor that Mix32Bare applies to each sample.
    source->SetVolume(0.5f);
    sources.push_back(source);
  }
  platform::AudioEngine& engine = platform::AudioEngine::Shared();
  std::vector<float> block(2 * kBlock);
  for (auto _ : state) {
    for (int v = 0; v < kVoices; ++v) {
      // Every iteration puts the voices back at their own offsets before it starts them; without
      // that, a second iteration would go on from where the first stopped and run past the clip
      // ends.
      sources[static_cast<std::size_t>(v)]->SetTimeSamples(MixSet::OffsetOf(v));
      sources[static_cast<std::size_t>(v)]->Play();
    }
    for (std::int64_t b = 0; b < kBlocks; ++b) {
      engine.Render(block.data(), kBlock);
      benchmark::DoNotOptimize(block.data());
    }
  }
  if (!sources[0]->isPlaying()) state.SkipWithError("a voice stopped");
  platform::AudioEngine::ResetShared();
  platform::App::Reset();
}

void Mix32Bare(benchmark::State& state) {
  const MixSet& set = Mix();
  // A read position kept in whole numbers: frame + rem / 48000 source frames. Nothing is rounded
  // from step to step, so the position does not drift over the 480,000 output frames.
  struct Voice {
    const float* data;
    int channels;
    std::int64_t frame;
    std::int64_t rem;
  };
  std::vector<Voice> voices(kVoices);
  std::vector<float> block(2 * kBlock);
  const float inv = 1.0f / kOut;
  for (auto _ : state) {
    for (int v = 0; v < kVoices; ++v) {
      voices[static_cast<std::size_t>(v)] = {set.ClipOf(v).Data().data(), set.ClipOf(v).Channels(),
                                             MixSet::OffsetOf(v), 0};
    }
    for (std::int64_t b = 0; b < kBlocks; ++b) {
      // The voices add into the block, so it has to start from silence each time.
      std::fill(block.begin(), block.end(), 0.0f);
      for (Voice& voice : voices) {
        float* out = block.data();
        const int ch = voice.channels;
        for (std::int64_t k = 0; k < kBlock; ++k) {
          // a[0] is this frame's first channel and a[ch] the same channel one frame later, so the
          // loop reads one frame beyond voice.frame. A mono voice computes one value and sends it
          // to both outputs.
          const float* a = voice.data + voice.frame * ch;
          const float f = static_cast<float>(voice.rem) * inv;
          const float l = a[0] + (a[ch] - a[0]) * f;
          const float r = ch == 1 ? l : a[1] + (a[ch + 1] - a[1]) * f;
          out[0] += l * 0.5f;
          out[1] += r * 0.5f;
          out += 2;
          // Moves on by 44100 / 48000 of a source frame. From rem 0 the first step gives 44100 and
          // stays on the frame (fraction 0.91875); the second gives 88200, which wraps to 40200 on
          // the next frame (0.8375). One subtraction is enough only while kRate is not above kOut.
          // A block of 800 steps consumes exactly 735 frames.
          voice.rem += kRate;
          if (voice.rem >= kOut) {
            voice.rem -= kOut;
            ++voice.frame;
          }
        }
      }
      benchmark::DoNotOptimize(block.data());
    }
  }
}

// --- decode_ogg -----------------------------------------------------------------------------

// 10 s of 48 kHz stereo Vorbis, written once by libsndfile's own encoder.
const std::string& OggFile() {
  // The file is written once, on the first call, and an empty path stands for failure. Both decode
  // benchmarks test for that before their loop, so the encoding is not timed either.
  static const std::string path = [] {
    // The process id in the name keeps two runs at the same time from writing to one file.
    const std::string p = (std::filesystem::temp_directory_path() /
                           ("corvanta-bench-" + std::to_string(::getpid()) + ".ogg"))
                              .string();
    SF_INFO info{};
    info.channels = 2;
    info.samplerate = kOut;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* out = sf_open(p.c_str(), SFM_WRITE, &info);
    if (!out) return std::string();
    std::vector<float> data(2 * kOut);
    for (int s = 0; s < 10; ++s) {
      for (int i = 0; i < kOut; ++i) {
        // Time counts on across the one-second chunks, so the tones carry no phase jump where one
        // chunk meets the next.
        const double t = (s * kOut + i) / static_cast<double>(kOut);
        data[static_cast<std::size_t>(2 * i)] =
            0.3f * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * t) +
                                      0.3 * std::sin(2 * std::numbers::pi * 1320 * t));
        data[static_cast<std::size_t>(2 * i + 1)] =
            0.3f * static_cast<float>(std::sin(2 * std::numbers::pi * 550 * t));
      }
      sf_writef_float(out, data.data(), kOut);
    }
    sf_close(out);
    std::atexit([] { std::filesystem::remove(OggFile()); });
    return p;
  }();
  return path;
}

void DecodeOgg(benchmark::State& state) {
  if (OggFile().empty()) return state.SkipWithError("no Vorbis encoder");
  platform::App::Reset();
  platform::AudioEngine::ResetShared();
  auto* source = platform::GameObject::Create("music")->AddComponent<platform::AudioSource>().Get();
  platform::AudioEngine& engine = platform::AudioEngine::Shared();
  std::vector<float> block(2 * kBlock);
  std::int64_t blocks = 0;
  for (auto _ : state) {
    auto clip = platform::AudioClip::Create(platform::FileAudioClipStream::Open(OggFile()),
                                            platform::AudioType::OggVorbis, "music", true);
    if (!clip) return state.SkipWithError("open failed");
    source->SetClip(clip);
    source->Play();
    // Counted afresh in each iteration, so the check after the loop sees the last playback alone.
    blocks = 0;
    while (source->isPlaying()) {
      engine.Render(block.data(), kBlock);
      benchmark::DoNotOptimize(block.data());
      ++blocks;
    }
  }
  // The file holds 600 blocks of audio. Playback that stopped early would otherwise pass for a
  // quick decode.
  if (blocks < kBlocks) state.SkipWithError("short decode");
  platform::AudioEngine::ResetShared();
  platform::App::Reset();
}

void DecodeOggSndfile(benchmark::State& state) {
  if (OggFile().empty()) return state.SkipWithError("no Vorbis encoder");
  // Room for 800 stereo frames; libsndfile counts in frames, so this size relies on the file
  // having two channels.
  std::vector<float> block(2 * kBlock);
  for (auto _ : state) {
    SF_INFO info{};
    SNDFILE* in = sf_open(OggFile().c_str(), SFM_READ, &info);
    if (!in) return state.SkipWithError("open failed");
    while (sf_readf_float(in, block.data(), kBlock) > 0) benchmark::DoNotOptimize(block.data());
    sf_close(in);
  }
}

}  // namespace

BENCHMARK(Mix32)->Name("audio.mix_32")->Unit(benchmark::kMillisecond);
BENCHMARK(Mix32Bare)->Name("audio.mix_32@bare_interpolating_loop")->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeOgg)->Name("audio.decode_ogg")->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeOggSndfile)->Name("audio.decode_ogg@libsndfile")->Unit(benchmark::kMillisecond);
