/*
 * Checks how mixer levels in decibels become linear gains, first on the numbers alone and then on
 * rendered samples. A table sends levels through an exposed parameter and compares both the value
 * read back and the gain of the master group. A second test builds nested groups and tries names
 * and parents that the mixer must refuse. The mix tests share a fixture that routes its sources
 * into one group below the master, so a change to the master parameter is heard on whatever they
 * play.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AudioTestFixture.h"
#include "platform/audio/AudioMixer.h"
#include "support/CaseName.h"

using platform::AudioMixer;
using platform::AudioSource;
using platform::testing::CaptureAudioOutput;
using platform::testing::ConstantClip;
using platform::testing::Decibels;
using platform::testing::Rms;
using platform::testing::SineClip;

namespace {

// The stored level and the heard gain are separate because they part ways at the ends of the
// range: -120 dB reads back as -120 but is heard as 0, while 12 dB is stored as 0 and heard as 1.
struct GainCase {
  const char* label;
  float dB;
  float stored;  // what GetFloat gives back
  float gain;    // the linear gain heard
};

// GoogleTest finds this overload by argument-dependent lookup and prints the label of a failing
// case instead of its raw bytes.
[[maybe_unused]] void PrintTo(const GainCase& c, std::ostream* os) { *os << c.label; }

// About -897 dB: finite, yet so low that a plain conversion back to a gain would land on a
// denormal. It stands above the table because the table's initialiser reads it.
const float kDenormMinDb = 20.0f * std::log10(std::numeric_limits<float>::denorm_min());

// Gain is 10^(dB/20), so -79.9 gives 1.0116e-4. The curve is cut at -80, where the formula would
// still give 1e-4 but exactly 0 is expected.
const GainCase kGainCases[] = {
    {"unity", 0.0f, 0.0f, 1.0f},
    {"half", -6.0206f, -6.0206f, 0.5f},
    {"just above silence", -79.9f, -79.9f, 1.0116e-4f},
    {"silence", -80.0f, -80.0f, 0.0f},
    {"below silence", -120.0f, -120.0f, 0.0f},
    {"smallest volume", kDenormMinDb, kDenormMinDb, 0.0f},
    {"minus infinity", -std::numeric_limits<float>::infinity(),
     -std::numeric_limits<float>::infinity(), 0.0f},
    {"not a number", std::numeric_limits<float>::quiet_NaN(), -80.0f, 0.0f},
    {"plus infinity", std::numeric_limits<float>::infinity(), 0.0f, 1.0f},
    {"above unity", 12.0f, 0.0f, 1.0f},
};

class AudioMixer_Gain : public testing::TestWithParam<GainCase> {};

}  // namespace

TEST_P(AudioMixer_Gain, ParameterStoresAndGains) {
  const GainCase& c = GetParam();
  auto mixer = AudioMixer::Create("stage");
  ASSERT_TRUE(mixer->ExposeVolume("MasterVolume", mixer->master()));
  ASSERT_TRUE(mixer->SetFloat("MasterVolume", c.dB));
  // A value found nowhere in the table, so a GetFloat that returns true without writing its output
  // fails the comparison.
  float stored = 1234.0f;
  ASSERT_TRUE(mixer->GetFloat("MasterVolume", stored));
  // Exact comparison works for the NaN row too, since that level must come back as -80; a stored
  // NaN would equal nothing.
  EXPECT_EQ(stored, c.stored);
  const float gain = mixer->master()->Gain();
  EXPECT_TRUE(std::isfinite(gain));
  if (c.gain == 0.0f) {
    EXPECT_EQ(gain, 0.0f);  // exact silence, never a denormal gain
  } else {
    // The tolerance scales with the gain. For the -79.9 dB row it is about 1e-8, where a fixed
    // 1e-4 would let plain silence pass.
    EXPECT_NEAR(gain, c.gain, c.gain * 1e-4f);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, AudioMixer_Gain, testing::ValuesIn(kGainCases),
                         testing::CaseNameOf(&GainCase::label));

TEST(AudioMixer_Groups, NestedGroupsMultiplyAndNamesAreChecked) {
  auto mixer = AudioMixer::Create("stage");
  auto music = mixer->AddGroup("Music");
  auto ambience = mixer->AddGroup("Ambience", music);
  ASSERT_TRUE(music && ambience);
  EXPECT_EQ(ambience->parent(), music);
  EXPECT_EQ(mixer->FindGroup("Ambience"), ambience);
  EXPECT_TRUE(mixer->ExposeVolume("Music", music));
  EXPECT_TRUE(mixer->ExposeVolume("Master", mixer->master()));
  mixer->SetFloat("Master", -6.0206f);
  mixer->SetFloat("Music", -6.0206f);
  ambience->SetVolume(-6.0206f);
  // Three levels at one half: 0.5 * 0.5 * 0.5 = 0.125. Ambience is set directly and the other two
  // through parameters, and both ways must multiply alike.
  EXPECT_NEAR(ambience->Gain(), 0.125f, 1e-5f);
  EXPECT_NEAR(music->Gain(), 0.25f, 1e-5f);

  base::LogCapture log;
  auto other = AudioMixer::Create("other");
  EXPECT_EQ(mixer->AddGroup("Music"), nullptr);                    // name taken
  EXPECT_EQ(mixer->AddGroup("Voices", other->master()), nullptr);  // parent of another mixer
  EXPECT_FALSE(mixer->ExposeVolume("Music", ambience));            // parameter name taken
  EXPECT_FALSE(mixer->ExposeVolume("Other", other->master()));
  // One error for each of the four refused calls above. The lookups of an unknown parameter come
  // after this count, so it says nothing about whether they log.
  EXPECT_EQ(log.Count(base::LogLevel::Error, "AudioMixer"), 4);
  float dB = 0;
  EXPECT_FALSE(mixer->SetFloat("Nope", 0.0f));
  EXPECT_FALSE(mixer->GetFloat("Nope", dB));
}

// The mix through a mixer: levels measured on what the engine renders.
class AudioMixer_Mix : public platform::testing::AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    mixer = AudioMixer::Create("stage");
    mixer->ExposeVolume("MasterVolume", mixer->master());
    music = mixer->AddGroup("Music");
  }
  // Hides the fixture's own Source, so a test here gets a source already routed through the music
  // group.
  AudioSource* Source(const std::shared_ptr<platform::AudioClip>& clip) {
    auto* source = AudioTest::Source(clip);
    source->SetOutputGroup(music);
    return source;
  }

  std::shared_ptr<AudioMixer> mixer;
  std::shared_ptr<platform::AudioMixerGroup> music;
};

TEST_F(AudioMixer_Mix, MasterAtHalfLowersAKilohertzSineBySixDecibels) {
  auto sine = SineClip("sine", 48000, 1000.0, 0.5f, 1.0);
  auto* source = Source(sine);
  source->SetLoop(true);
  source->Play();
  // The RMS of a sine is its amplitude over the square root of 2, here about 0.354. One second of
  // 1000 Hz holds whole periods only, so no partial wave shifts the result.
  const double unity = Rms(Render(48000), 0, 0, 48000);
  ASSERT_NEAR(unity, 0.5 / std::sqrt(2.0), 1e-3);
  mixer->SetFloat("MasterVolume", 20.0f * std::log10(0.5f));
  const auto half = Render(48000);
  EXPECT_NEAR(Decibels(Rms(half, 0, 0, 48000) / unity), -6.02, 0.1);
  EXPECT_NEAR(Decibels(Rms(half, 1, 0, 48000) / unity), -6.02, 0.1);
}

TEST_F(AudioMixer_Mix, EightyDecibelsDownIsExactSilence) {
  auto sine = SineClip("sine", 44100, 1000.0, 1.0f, 1.0);
  auto* source = Source(sine);
  source->Play();
  mixer->SetFloat("MasterVolume", -80.0f);
  for (float v : Render(24000)) ASSERT_EQ(v, 0.0f);
  // Silent time still passes: the clip moved on by the frames rendered.
  EXPECT_EQ(source->timeSamples(), 22050);
}

TEST_F(AudioMixer_Mix, TwoSourcesSum) {
  auto a = SineClip("a", 48000, 1000.0, 0.25f, 0.1);
  auto b = SineClip("b", 48000, 330.0, 0.25f, 0.1);
  auto* sa = Source(a);
  auto* sb = Source(b);
  sb->SetVolume(0.5f);
  sa->Play();
  sb->Play();
  const auto both = Render(4800);
  for (std::int64_t i = 0; i < 4800; ++i) {
    const float expected =
        a->Data()[static_cast<std::size_t>(i)] + 0.5f * b->Data()[static_cast<std::size_t>(i)];
    ASSERT_FLOAT_EQ(both[static_cast<std::size_t>(2 * i)], expected) << i;
    ASSERT_FLOAT_EQ(both[static_cast<std::size_t>(2 * i + 1)], expected) << i;
  }
}

TEST_F(AudioMixer_Mix, VolumeChangesAreHeardFromTheNextFrame) {
  auto dc = ConstantClip("dc", 48000, 48000, 0.5f);
  auto* source = Source(dc);
  source->SetLoop(true);
  source->Play();
  Frames(2);
  source->SetVolume(0.5f);
  Frames(1);
  mixer->SetFloat("MasterVolume", -6.0206f);
  Frames(1);
  // Each frame of the loop delivers one block of 800 frames, 1/60 s at 48 kHz. The offsets 800,
  // 1600 and 2400 below are therefore the starts of blocks 1, 2 and 3.
  ASSERT_EQ(capture->blockFrames, (std::vector<std::int64_t>{800, 800, 800, 800}));
  for (std::int64_t i = 0; i < 800; ++i) {
    // Checking from the first sample of a block shows that a new volume applies at once, with no
    // fade. The last step needs a tolerance because -6.0206 dB is only nearly one half.
    ASSERT_EQ(capture->At(800 + i, 0), 0.5f);
    ASSERT_EQ(capture->At(1600 + i, 0), 0.25f);
    ASSERT_NEAR(capture->At(2400 + i, 1), 0.125f, 1e-6f);
  }
}
