/*
 * Decodes small fixture tones in four formats and checks the resulting clips, both fully decoded
 * from memory and streamed from an open file. One table of expected properties drives the two
 * parameterised tests, which hand a stream and a format to AudioClip::Create and then look at the
 * samples or at the process's open descriptors. Two further tests feed in damaged data: unusable
 * input must give a null clip and an error text, while an Ogg file cut near its end must still
 * give the frames that could be read.
 */
#include "platform/media/AudioClip.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/AssetFixtures.h"
#include "support/CaseName.h"

using testing_assets::OpenFds;
using platform::AudioClip;
using platform::AudioType;
using testing_assets::FixturePath;
using testing_assets::ReadFixture;

namespace {

struct AudioCase {
  const char* file;
  AudioType type;
  int channels;
  int frequency;
  float seconds;
  float tolerance;  // MP3 and Vorbis frames pad the end a little
};

// A quarter second at 11025 Hz would be 2756.25 frames, so the AIFF entry uses the whole count,
// 2756. WAV and AIFF hold exact sample counts and get no tolerance. For the MP3, 0.1 s at 24000 Hz
// allows 2400 extra or missing frames.
const AudioCase kAudioCases[] = {
    {"audio/tone-mono-22050.wav", AudioType::Wav, 1, 22050, 0.5f, 0.0f},
    {"audio/tone-stereo-11025.aiff", AudioType::Aiff, 2, 11025, 2756.0f / 11025.0f, 0.0f},
    {"audio/tone-stereo-22050.ogg", AudioType::OggVorbis, 2, 22050, 1.0f, 0.01f},
    {"audio/tone-mono-24000.mp3", AudioType::Mpeg, 1, 24000, 1.0f, 0.1f},
};

}  // namespace

class AudioClip_Decode : public testing::TestWithParam<AudioCase> {};

TEST_P(AudioClip_Decode, FromMemoryGivesChannelsRateAndLength) {
  const AudioCase& c = GetParam();
  auto stream = std::make_shared<platform::MemoryAudioClipStream>(ReadFixture(c.file));
  std::string error;
  auto clip = AudioClip::Create(stream, c.type, "tone", false, &error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_EQ(clip->name, "tone");
  EXPECT_FALSE(clip->IsStreamed());
  EXPECT_EQ(clip->Channels(), c.channels);
  EXPECT_EQ(clip->Frequency(), c.frequency);
  // The small constant absorbs float rounding for the formats whose tolerance is zero.
  EXPECT_NEAR(clip->Length(), c.seconds, c.tolerance + 1e-6f);
  // Samples() counts frames per channel while Data() holds a value per channel and frame: 22050
  // stereo frames need 44100 floats.
  ASSERT_EQ(clip->Data().size(), static_cast<std::size_t>(clip->Samples() * c.channels));
  // A 440 Hz tone at about 0.37 of full scale: the decoded peak shows the samples are real.
  float peak = 0;
  for (float v : clip->Data()) peak = std::max(peak, std::fabs(v));
  // The lower bound catches silence or halved samples (about 0.185); the upper one catches samples
  // left at integer scale.
  EXPECT_GT(peak, 0.25f);
  EXPECT_LT(peak, 0.5f);
}

TEST_P(AudioClip_Decode, StreamedKeepsItsFileOpenUntilDestroyed) {
  const AudioCase& c = GetParam();
  // The descriptor count is compared with this starting value, since the test process already has
  // others open.
  const int before = OpenFds();
  {
    auto stream = platform::FileAudioClipStream::Open(FixturePath(c.file));
    ASSERT_NE(stream, nullptr);
    auto clip = AudioClip::Create(stream, c.type, "streamed", true);
    ASSERT_NE(clip, nullptr);
    stream.reset();  // the clip alone holds it now
    EXPECT_TRUE(clip->IsStreamed());
    EXPECT_EQ(clip->Channels(), c.channels);
    EXPECT_EQ(clip->Frequency(), c.frequency);
    EXPECT_EQ(OpenFds(), before + 1);
    std::vector<float> buffer(static_cast<std::size_t>(256 * c.channels));
    EXPECT_EQ(clip->ReadFrames(buffer.data(), 256), 256);
    // Destroy must close the file at once, although the clip object itself lives on until the end
    // of the block. Reading from it afterwards gives 0 frames.
    clip->Destroy();
    EXPECT_EQ(OpenFds(), before);
    EXPECT_EQ(clip->ReadFrames(buffer.data(), 256), 0);
  }
  EXPECT_EQ(OpenFds(), before);
}

// gtest accepts only letters, digits and underscores in these names, so a file path cannot be used
// as it stands.
INSTANTIATE_TEST_SUITE_P(Formats, AudioClip_Decode, testing::ValuesIn(kAudioCases),
                         testing::CaseNameOf(&AudioCase::file));

TEST(AudioClip_Decode, DamagedDataGivesNoClip) {
  base::Bytes wav = ReadFixture("audio/tone-mono-22050.wav");
  // Twenty bytes cover the 12-byte RIFF header and the first chunk's 8-byte id and size, but none
  // of the format fields.
  base::Bytes headerOnly(wav.begin(), wav.begin() + 20);
  struct Case {
    const char* what;
    base::Bytes bytes;
    AudioType type;
  } cases[] = {
      {"three bytes", ReadFixture("audio/short.wav"), AudioType::Wav},
      {"cut header", headerOnly, AudioType::Wav},
      {"noise as ogg", base::Bytes(500, 0x5A), AudioType::OggVorbis},
      {"empty", {}, AudioType::Mpeg},
  };
  for (auto& c : cases) {
    std::string error;
    auto clip = AudioClip::Create(std::make_shared<platform::MemoryAudioClipStream>(c.bytes),
                                  c.type, "x", false, &error);
    EXPECT_EQ(clip, nullptr) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST(AudioClip_Decode, OggCutInsideItsLastPageDecodesWhatIsThere) {
  // Cut short, the stream's length cannot be told and the decoder reports the largest frame
  // count; a full decode must still size its buffer safely and keep the frames it read.
  base::Bytes ogg = ReadFixture("audio/tone-stereo-22050.ogg");
  // If the fixture were shorter than this, resize would pad it with zeros instead of cutting it.
  ASSERT_GT(ogg.size(), 3800u);
  ogg.resize(3800);
  std::string error;
  auto clip = AudioClip::Create(std::make_shared<platform::MemoryAudioClipStream>(ogg),
                                AudioType::OggVorbis, "cut", false, &error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_EQ(clip->Channels(), 2);
  // The whole file holds one second, 22050 frames, so a cut one must report fewer. The data size
  // must follow the frames really read, not the decoder's estimate.
  EXPECT_LT(clip->Samples(), 22050);
  EXPECT_EQ(clip->Data().size(), static_cast<std::size_t>(clip->Samples() * 2));
}
