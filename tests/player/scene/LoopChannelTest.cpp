// Every Play, Stop, Begin and Tick case of a loop channel at 60 frames per second, with the
// level the channel holds right after the call (the frame of the call) and after each frame.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/audio/AudioEngine.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "player/scene/LoopChannel.h"
#include "support/AudioMix.h"
#include "support/CaseName.h"

namespace {

using Corvanta::Player::LoopChannel;

// One frame. A 0.1 s fade is therefore six frames of 1/6 each, and half of it three frames of 1/3,
// which is how the fractions in the table below are counted.
constexpr float kDt = 1.0f / 60.0f;
// Every ordered comparison with NaN is false, so this fade time shows which way the channel's
// threshold test falls; its case expects an immediate switch.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Ticks the channel in its update, as the Audio module's UpdateModule does.
class Owner : public platform::Component {
 public:
  // Not owned, and null until the test has built the channel, since the channel itself takes the
  // Owner in its constructor. The Rig destroys the channel when the test body returns, so no frame
  // may be ticked after that.
  LoopChannel* channel = nullptr;

 protected:
  void Update() override {
    if (channel) channel->Tick(kDt);
  }
};

// What one case works on, made anew for each run. The clips a and a2 are separate objects with the
// same name, which tells a match by name from a match by pointer; b differs in name.
struct Rig {
  std::shared_ptr<platform::AudioClip> a = platform::testing::ConstantClip("a", 48000, 96000, 0.5f);
  std::shared_ptr<platform::AudioClip> a2 =
      platform::testing::ConstantClip("a", 48000, 96000, 0.5f);
  std::shared_ptr<platform::AudioClip> b =
      platform::testing::ConstantClip("b", 48000, 96000, 0.25f);
  platform::AudioSource* source = nullptr;
  std::unique_ptr<LoopChannel> channel;
  std::int64_t mark = 0;  // a position remembered by a setup

  void Frames(int n) {
    // Ticks the whole App, which runs Owner::Update and through it the channel's Tick, and also
    // lets the source's position advance. Calling the channel's Tick alone would not make a full
    // frame.
    for (int i = 0; i < n; ++i) platform::App::Current().Tick(kDt);
  }
  std::string Clip() const {
    const auto name = channel->CurrentClipName();
    return name ? *name : "-";
  }
};

// One row of the table. The number of levels also sets the length of the run: n entries mean n - 1
// frames after the action. The clips must have either one entry or as many as the levels, because
// the test indexes both with the same counter.
struct ChannelCase {
  const char* label;
  std::function<void(Rig&)> setup;
  std::function<void(Rig&)> action;
  // Level right after the action, then after each frame.
  std::vector<float> levels;
  // The source's clip at the same moments ("-" none); one entry stands for all.
  std::vector<std::string> clips;
  bool playing;  // the channel's flag at the end
  bool sourcePlaying;
  std::function<void(Rig&)> check = nullptr;
};

// Stands in for an empty setup. The test calls setup without checking it, and calling an empty
// std::function throws; only check may be left null.
void Nothing(Rig&) {}

// Failures name the case, not its bytes.
[[maybe_unused]] void PrintTo(const ChannelCase& c, std::ostream* os) { *os << c.label; }

// A fade takes its first step inside the call, so the first level is already one step along: Play
// with 0.1 s from silence gives 1/3, then 2/3 and 1. When a stop fade reaches 0 the clip is still
// there and is gone one frame later.
const ChannelCase kCases[] = {
    // ---- Play ----
    {"Play from silence below the minimum fade is at once",
     Nothing,
     [](Rig& r) { r.channel->Play(r.a, 0.04f); },
     {1, 1, 1},
     {"a"},
     true,
     true},
    {"Play from silence fades in over half the time",
     Nothing,
     [](Rig& r) { r.channel->Play(r.a, 0.1f); },
     {1 / 3.0f, 2 / 3.0f, 1, 1, 1},
     {"a"},
     true,
     true},
    {"Play of the clip already at full level changes nothing",
     [](Rig& r) {
       // Ten frames move the source well away from position 0, so that a restart would show in the
       // check.
       r.channel->Play(r.a, 0);
       r.Frames(10);
       r.mark = r.source->timeSamples();
     },
     [](Rig& r) { r.channel->Play(r.a, 2.0f); },
     {1, 1, 1},
     {"a"},
     true,
     true,
     [](Rig& r) {
       EXPECT_FALSE(r.channel->holdsRoutine());
       // Three levels mean two frames, and 1/60 s at 48000 samples per second is 800 samples.
       EXPECT_EQ(r.source->timeSamples(), r.mark + 2 * 800);  // not restarted
     }},
    {"Play of the same clip below full level fades in over the whole time",
     [](Rig& r) {
       r.channel->Play(r.a, 0);
       // The fade time sets the slope for the full range, not the time to arrive: from 2/6 the
       // Play below adds 1/6 a step and is full after four steps instead of six.
       r.channel->Stop(0.1f);  // 5/6 at once
       r.Frames(3);            // 2/6
     },
     [](Rig& r) { r.channel->Play(r.a, 0.1f); },
     {3 / 6.0f, 4 / 6.0f, 5 / 6.0f, 1, 1, 1},
     {"a"},
     true,
     true},
    {"Play of the same clip below full level with a short fade is full at once",
     [](Rig& r) {
       // The stop fade is still running when the action comes. The second level of 1 shows that
       // Play ended it, as otherwise the level would fall again.
       r.channel->Play(r.a, 0);
       r.channel->Stop(0.1f);
       r.Frames(3);
     },
     [](Rig& r) { r.channel->Play(r.a, 0.04f); },
     {1, 1},
     {"a"},
     true,
     true},
    {"Play of a new object of the same clip takes over its position",
     [](Rig& r) {
       r.channel->Play(r.a, 0);
       r.Frames(30);
       r.mark = r.source->timeSamples();
     },
     [](Rig& r) { r.channel->Play(r.a2, 1.0f); },
     {1, 1},
     {"a"},
     true,
     true,
     [](Rig& r) {
       // The name is the same but the object must be the new one, while the position carries on
       // from the old one.
       EXPECT_EQ(r.source->clip(), r.a2);
       EXPECT_EQ(r.source->timeSamples(), r.mark + 800);
     }},
    {"Play of another clip while playing cross-fades, half out and half in",
     [](Rig& r) { r.channel->Play(r.a, 0); },
     [](Rig& r) { r.channel->Play(r.b, 0.1f); },
     {2 / 3.0f, 1 / 3.0f, 0, 1 / 3.0f, 2 / 3.0f, 1, 1},
     {"a", "a", "a", "b", "b", "b", "b"},
     true,
     true},
    {"Play of another clip below the minimum fade switches at once",
     [](Rig& r) { r.channel->Play(r.a, 0); },
     [](Rig& r) { r.channel->Play(r.b, 0.04f); },
     {1, 1},
     {"b"},
     true,
     true},
    {"Play of another clip with a NaN fade switches at once",
     [](Rig& r) { r.channel->Play(r.a, 0); },
     [](Rig& r) { r.channel->Play(r.b, kNaN); },
     {1, 1},
     {"b"},
     true,
     true},
    {"Play of another clip while stopped fades in from silence over half the time",
     [](Rig& r) {
       // Stop(0) leaves the level at 1, yet the next Play must begin from silence, hence 1/3 as
       // the first level.
       r.channel->Play(r.a, 0);
       r.channel->Stop(0);
     },
     [](Rig& r) { r.channel->Play(r.b, 0.1f); },
     {1 / 3.0f, 2 / 3.0f, 1, 1},
     {"b"},
     true,
     true},
    {"Play of no clip fades out over half the time",
     [](Rig& r) { r.channel->Play(r.a, 0); },
     [](Rig& r) { r.channel->Play(nullptr, 0.2f); },
     {5 / 6.0f, 4 / 6.0f, 3 / 6.0f, 2 / 6.0f, 1 / 6.0f, 0, 0, 0},
     {"a", "a", "a", "a", "a", "a", "-", "-"},
     false,
     false},
    // ---- Stop ----
    {"Stop below the minimum fade is at once and keeps the level",
     [](Rig& r) { r.channel->Play(r.a, 0); },
     [](Rig& r) { r.channel->Stop(0.04f); },
     {1, 1},
     {"-"},
     false,
     false},
    {"Stop with a negative fade is at once",
     [](Rig& r) { r.channel->Play(r.a, 0); },
     [](Rig& r) { r.channel->Stop(-1.0f); },
     {1, 1},
     {"-"},
     false,
     false},
    {"Stop fades out over the whole time, then removes the clip",
     [](Rig& r) { r.channel->Play(r.a, 0); },
     [](Rig& r) { r.channel->Stop(0.1f); },
     {5 / 6.0f, 4 / 6.0f, 3 / 6.0f, 2 / 6.0f, 1 / 6.0f, 0, 0, 0},
     {"a", "a", "a", "a", "a", "a", "-", "-"},
     false,
     false,
     [](Rig& r) {
       // The finished stop fade stays held, so that a Begin now leaves the channel alone.
       EXPECT_TRUE(r.channel->fadingOut());
       EXPECT_TRUE(r.channel->holdsRoutine());
     }},
    {"Stop during a fade-in takes over from its level",
     [](Rig& r) { r.channel->Play(r.a, 0.1f); },  // 1/3
     [](Rig& r) { r.channel->Stop(0.1f); },
     {1 / 6.0f, 0, 0, 0},
     {"a", "a", "-", "-"},
     false,
     false},
    // ---- Begin and Tick ----
    {"Begin on music playing without a fade stops it at the next Tick",
     [](Rig& r) { r.channel->Play(r.a, 0); },
     [](Rig& r) { r.channel->Begin(); },
     {1, 1, 1},
     {"a"},
     false,
     false,
     [](Rig& r) { EXPECT_FALSE(r.channel->stopPending()); }},
    {"Begin then Play of the same clip keeps it running",
     [](Rig& r) { r.channel->Play(r.a, 0); },
     [](Rig& r) {
       // Begin marks the music to stop at the next Tick and Play of the same clip withdraws the
       // mark. In the opposite order Play would change nothing and the mark would remain.
       r.channel->Begin();
       r.channel->Play(r.a, 1.0f);
     },
     {1, 1, 1},
     {"a"},
     true,
     true},
    {"Begin after a finished fade-in forgets it and the music plays on",
     [](Rig& r) {
       // The fade is complete after two more frames, but its routine stays held. Begin uses that
       // up instead of marking a stop.
       r.channel->Play(r.a, 0.1f);
       r.Frames(5);
     },
     [](Rig& r) { r.channel->Begin(); },
     {1, 1, 1},
     {"a"},
     true,
     true,
     [](Rig& r) { EXPECT_FALSE(r.channel->holdsRoutine()); }},
    {"Begin during a fade-in stops it where it is",
     [](Rig& r) { r.channel->Play(r.a, 0.1f); },
     [](Rig& r) { r.channel->Begin(); },
     {1 / 3.0f, 1 / 3.0f, 1 / 3.0f, 1 / 3.0f},
     {"a"},
     true,
     true},
    {"Begin during a stop fade lets it go on",
     [](Rig& r) {
       // Begin takes no fade step of its own, so the first level is still the 5/6 that Stop left.
       r.channel->Play(r.a, 0);
       r.channel->Stop(0.1f);
     },
     [](Rig& r) { r.channel->Begin(); },
     {5 / 6.0f, 4 / 6.0f, 3 / 6.0f, 2 / 6.0f, 1 / 6.0f, 0, 0},
     {"a", "a", "a", "a", "a", "a", "-"},
     false,
     false},
    {"Two Begins after a faded start stop the music at the next Tick",
     [](Rig& r) {
       r.channel->Play(r.a, 0.1f);
       r.Frames(5);
     },
     [](Rig& r) {
       // The first call forgets the finished fade; the second finds none held and marks the stop,
       // which the next Tick carries out.
       r.channel->Begin();
       r.channel->Begin();
     },
     {1, 1},
     {"a"},
     false,
     false},
    {"Tick without a pending stop changes nothing",
     [](Rig& r) { r.channel->Play(r.a, 0); },
     [](Rig& r) { r.channel->Tick(kDt); },
     {1, 1},
     {"a"},
     true,
     true},
};

// The App and the shared audio engine are global, so both are reset before and after each case to
// keep objects and clock from carrying over.
class LoopChannel_Table : public testing::TestWithParam<ChannelCase> {
 protected:
  void SetUp() override {
    platform::App::Reset();
    platform::AudioEngine::ResetShared();
  }
  void TearDown() override {
    platform::AudioEngine::ResetShared();
    platform::App::Reset();
  }
};

}  // namespace

TEST_P(LoopChannel_Table, LevelPerFrame) {
  const ChannelCase& c = GetParam();
  Rig rig;
  platform::GameObject* object = platform::GameObject::Create("audio").Get();
  Owner* owner = object->AddComponent<Owner>().Get();
  rig.source =
      platform::GameObject::Create("music", object)->AddComponent<platform::AudioSource>().Get();
  // The owner and source must exist before the channel, and the owner gets its pointer before the
  // first frame, or Update would skip the Tick.
  rig.channel = std::make_unique<LoopChannel>(owner, rig.source);
  owner->channel = rig.channel.get();
  EXPECT_TRUE(rig.source->loop());
  rig.Frames(1);  // the frame clock now has its 1/60 s step
  c.setup(rig);
  c.action(rig);
  for (std::size_t i = 0; i < c.levels.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    // Entry 0 is compared before any frame runs, so it shows the effect of the call alone.
    if (i > 0) rig.Frames(1);
    EXPECT_NEAR(rig.channel->level(), c.levels[i], 1e-5f);
    const float level = std::max(rig.channel->level(), 0.0f);
    // The volume is the cube of the level, held within 0 to 1: a level of 0.5 gives 0.125.
    EXPECT_NEAR(rig.source->volume(), std::min(level * level * level, 1.0f), 1e-5f);
    EXPECT_EQ(rig.Clip(), c.clips.size() == 1 ? c.clips[0] : c.clips[i]);
  }
  EXPECT_EQ(rig.channel->playing(), c.playing);
  EXPECT_EQ(rig.source->isPlaying(), c.sourcePlaying);
  // Runs after the last frame, so positions compared with mark must count all the frames of the
  // case.
  if (c.check) c.check(rig);
}

// The labels become the test names, which GoogleTest requires to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Cases, LoopChannel_Table, testing::ValuesIn(kCases),
                         testing::CaseNameOf(&ChannelCase::label));
