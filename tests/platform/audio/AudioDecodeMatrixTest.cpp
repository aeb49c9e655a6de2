// Every format, layout and rate the app meets, decoded full and streamed and played through the
// mix: the channel count, the level of each side within 0.1 dB of the source, and the length
// (exact for WAV and AIFF, within one codec frame for Ogg Vorbis and MP3, whose encoders add
// delay and padding). The files are written at test time by tools/make-asset-fixtures.py with
// Python's wave module, a hand-made AIFF writer, oggenc and lame.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "AudioTestFixture.h"

using platform::AudioClip;
using platform::AudioType;
using platform::testing::Decibels;
using platform::testing::Rms;

namespace {

struct Format {
  const char* extension;
  AudioType type;
  bool lossy;
};

const Format kFormats[] = {
    {"wav", AudioType::Wav, false},
    {"aiff", AudioType::Aiff, false},
    {"ogg", AudioType::OggVorbis, true},
    {"mp3", AudioType::Mpeg, true},
};

struct MatrixCase {
  Format format;
  int channels;
  int rate;
  bool streamed;
};

std::vector<MatrixCase> AllCases() {
  std::vector<MatrixCase> cases;
  for (const Format& f : kFormats) {
    for (int channels : {1, 2}) {
      for (int rate : {22050, 44100, 48000}) {
        for (bool streamed : {false, true}) cases.push_back({f, channels, rate, streamed});
      }
    }
  }
  return cases;
}

std::string CaseName(const testing::TestParamInfo<MatrixCase>& info) {
  const MatrixCase& c = info.param;
  return std::string(c.format.extension) + (c.channels == 1 ? "_mono_" : "_stereo_") +
         std::to_string(c.rate) + (c.streamed ? "_streamed" : "_full");
}

[[maybe_unused]] void PrintTo(const MatrixCase& c, std::ostream* os) {
  *os << c.format.extension << ' ' << c.channels << "ch " << c.rate
      << (c.streamed ? " streamed" : " full");
}

// Samples of one codec frame: MP3 frames are 1152 samples (576 below 32 kHz), Vorbis long
// blocks 2048.
std::int64_t CodecFrame(const MatrixCase& c) {
  if (c.format.type == AudioType::Mpeg) return c.rate < 32000 ? 576 : 1152;
  return 2048;
}

}  // namespace

class AudioDecode_Matrix : public platform::testing::AudioTest,
                           public testing::WithParamInterface<MatrixCase> {
 protected:
  // The matrix is made once per build folder and script version (each test runs in a process
  // of its own under ctest): into a private folder first, then renamed into place, so that
  // processes running side by side never see half a matrix.
  static void SetUpTestSuite() {
    const std::string script = std::string(CORVANTA_SOURCE_DIR) + "/tools/make-asset-fixtures.py";
    std::ifstream in(script, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    folder_ = std::string(CORVANTA_BINARY_DIR) + "/test-audio-matrix-" +
              std::to_string(std::hash<std::string>()(text));
    if (std::filesystem::exists(folder_ + "/tone-stereo-48000.mp3")) return;
    std::string made = folder_ + ".making-XXXXXX";
    if (!::mkdtemp(made.data())) {
      folder_.clear();
      return;
    }
    const std::string command = "python3 '" + script + "' --audio-matrix '" + made + "'";
    const bool ok = std::system(command.c_str()) == 0;
    std::error_code ec;
    if (ok) std::filesystem::rename(made, folder_, ec);  // one made meanwhile by another stays
    std::filesystem::remove_all(made, ec);
    if (!ok) folder_.clear();
  }

  std::shared_ptr<AudioClip> Open(const MatrixCase& c) {
    const std::string path = folder_ + "/tone-" + (c.channels == 1 ? "mono-" : "stereo-") +
                             std::to_string(c.rate) + "." + c.format.extension;
    std::shared_ptr<platform::AudioClipStream> stream;
    if (c.streamed) {
      stream = platform::FileAudioClipStream::Open(path);
    } else {
      std::ifstream in(path, std::ios::binary);
      stream = std::make_shared<platform::MemoryAudioClipStream>(
          base::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    std::string error;
    auto clip = AudioClip::Create(stream, c.format.type, "tone", c.streamed, &error);
    EXPECT_NE(clip, nullptr) << path << ": " << error;
    return clip;
  }

  static inline std::string folder_;
};

TEST_P(AudioDecode_Matrix, ChannelsLevelAndLength) {
  ASSERT_FALSE(folder_.empty()) << "tools/make-asset-fixtures.py --audio-matrix failed";
  const MatrixCase& c = GetParam();
  auto clip = Open(c);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->Channels(), c.channels);
  EXPECT_EQ(clip->Frequency(), c.rate);
  EXPECT_EQ(clip->IsStreamed(), c.streamed);
  // The sources are one second long.
  if (c.format.lossy) {
    EXPECT_NEAR(clip->Samples(), c.rate, CodecFrame(c));
  } else {
    EXPECT_EQ(clip->Samples(), c.rate);
  }

  auto* source = Source(clip);
  source->Play();
  // Rendered in frame-sized blocks, as the frame loop does, so that a streamed clip decodes
  // piece by piece.
  std::vector<float> mix;
  std::int64_t played = 0;
  while (source->isPlaying() && played < 2 * 48000) {
    const auto block = Render(800);
    mix.insert(mix.end(), block.begin(), block.end());
    played += 800;
  }
  EXPECT_FALSE(source->isPlaying());
  // The output length of the clip, to within the last block.
  const std::int64_t expected = (clip->Samples() * 48000 + c.rate - 1) / c.rate;
  EXPECT_LE(played - 800, expected);
  EXPECT_GE(played, expected);
  if (!c.format.lossy) {
    const auto last = static_cast<std::int64_t>(mix.size() / 2);
    // Nothing after the clip's last output frame (the interpolation toward silence included).
    for (std::int64_t k = expected; k < last; ++k) ASSERT_EQ(mix[2 * k], 0.0f) << k;
    EXPECT_NE(mix[2 * (expected - 2)], 0.0f);
  }

  // Levels over the middle of the clip, away from encoder delay and fades: left a 440 Hz sine
  // of amplitude 12000/32768; right a 660 Hz one of 6000/32768 (mono: the same on both sides).
  const double left = 12000.0 / 32768.0 / std::sqrt(2.0);
  const double right = c.channels == 2 ? 6000.0 / 32768.0 / std::sqrt(2.0) : left;
  EXPECT_NEAR(Decibels(Rms(mix, 0, 4800, 38400) / left), 0.0, 0.1);
  EXPECT_NEAR(Decibels(Rms(mix, 1, 4800, 38400) / right), 0.0, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Formats, AudioDecode_Matrix, testing::ValuesIn(AllCases()), CaseName);
