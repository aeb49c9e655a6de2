/*
 * Steps VideoPlayer through frames of chosen length and reads back which picture its texture
 * shows, since each picture of the counting clip carries its own index. The fixture replaces the
 * sound output by one that writes into a SoundLog shared with the test, and gathers reported
 * errors in `errors`. Preparation happens in a frame after Prepare() or Play(), so tests run at
 * least one frame before they look at the texture. One test puts the default output back and
 * measures what the audio engine mixes; the last one works on VideoSoundFeed alone.
 */
#include "platform/video/VideoPlayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

#include "base/Log.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioOutput.h"
#include "platform/core/GameObject.h"
#include "platform/io/FileSystem.h"
#include "platform/net/HttpClient.h"
#include "platform/video/VideoAudioOutput.h"
#include "platform/video/VideoSoundOutput.h"
#include "support/HttpTestServer.h"
#include "support/PlatformTestSupport.h"
#include "support/VideoFixtures.h"

using platform::GameObject;
using platform::VideoPlayer;
using testing_video::ClipPath;
using testing_video::CountPictureIndex;

namespace {

// Records what the player hands to its sound output.
struct SoundLog {
  // Held while `frames` is added to or read, because samples may be pushed while the test is
  // running.
  std::mutex mutex;
  std::size_t frames = 0;
  // Outside the range 0 to 1, so a volume that was never set can't pass for a real one.
  float volume = -1;
  bool playing = false;
  int clears = 0;
  // How many outputs the factory made, which shows whether a clip without sound asked for one.
  int made = 0;
};

// Shares ownership of the log, so the test can still read it after the player has dropped its
// output.
class RecordingOutput final : public platform::VideoAudioOutput {
 public:
  explicit RecordingOutput(std::shared_ptr<SoundLog> log) : log_(std::move(log)) {}
  void Push(std::span<const float> samples) override {
    std::lock_guard lock(log_->mutex);
    // The span holds interleaved samples; dividing by the channel count gives frames.
    log_->frames += samples.size() / kChannels;
  }
  void Clear() override { ++log_->clears; }
  void SetPlaying(bool playing) override { log_->playing = playing; }
  void SetVolume(float volume) override { log_->volume = volume; }

 private:
  std::shared_ptr<SoundLog> log_;
};

class VideoPlayerTest : public platform::testing::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    sound = std::make_shared<SoundLog>();
    // Has to be in place before a player prepares. The lambda holds the log by value, so it
    // doesn't depend on the fixture's member.
    platform::VideoAudioOutput::SetFactory(
        [s = sound] {
          ++s->made;
          return std::make_unique<RecordingOutput>(s);
        });
  }
  void TearDown() override {
    // The factory and the shared HTTP client outlive a single test, so both are put back before
    // the platform itself is torn down.
    platform::VideoAudioOutput::ResetFactory();
    platform::HttpClient::ResetShared();
    PlatformTest::TearDown();
  }

  // The game object owns the player, so the pointer is good until that object is destroyed. With
  // playOnAwake off nothing starts before the test calls Prepare or Play. The handler keeps
  // `this`, which is how errors of several players end up in one list in the order they came.
  VideoPlayer* MakePlayer(const std::string& url, bool loop = false) {
    VideoPlayer* player = GameObject::Create("video")->AddComponent<VideoPlayer>().Get();
    player->playOnAwake = false;
    player->url = url;
    player->isLooping = loop;
    player->AddErrorHandler([this](VideoPlayer&, const std::string& m) { errors.push_back(m); });
    return player;
  }
  // Needs a prepared player, as it dereferences the texture.
  int Index(VideoPlayer* p) { return CountPictureIndex(*p->texture()); }
  // Frames at 60 per second, each waiting a little for the network, until `done`.
  bool FramesUntil(const std::function<bool()>& done) {
    // Gives up after 2000 rounds, at least 4 s of waiting. `done` is asked once more at the end,
    // so it must be a plain question without side effects.
    for (int i = 0; i < 2000 && !done(); ++i) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }

  std::shared_ptr<SoundLog> sound;
  std::vector<std::string> errors;
};

}  // namespace

TEST_F(VideoPlayerTest, PreparesInTheNextFrameAndShowsThePictureDueAtItsClock) {
  VideoPlayer* p = MakePlayer(ClipPath("count-1280x720.mp4"));
  p->Prepare();
  // Prepare only asks for the clip; the state changes in the next frame.
  EXPECT_FALSE(p->isPrepared());
  Frames(1);
  ASSERT_TRUE(p->isPrepared());
  ASSERT_TRUE(p->texture());
  EXPECT_EQ(p->width(), 1280);
  EXPECT_EQ(p->height(), 720);
  EXPECT_EQ(Index(p), 0);
  testing_video::ExpectPattern(*p->texture());

  Frames(3, 0.1f);  // not playing: the clock stands
  EXPECT_EQ(Index(p), 0);
  p->Play();
  std::vector<int> shown;
  for (int i = 0; i < 6; ++i) {
    Frames(1, 0.05f);  // two frames per picture
    shown.push_back(Index(p));
  }
  // After each step the clock stands at 0.05, 0.10, 0.15, 0.20, 0.25 and 0.30 s, and a picture
  // stays up until the next one is due 0.1 s later.
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 1, 2, 2, 3}));
  p->Pause();
  Frames(4, 0.1f);
  EXPECT_EQ(Index(p), 3);
  p->Play();
  Frames(1, 0.1f);
  // The four paused frames added nothing: 0.3 + 0.1 = 0.4 s.
  EXPECT_EQ(Index(p), 4);
  EXPECT_NEAR(p->time(), 0.4, 1e-6);
  // A step longer than a picture skips the pictures in between.
  Frames(1, 0.35f);
  // 0.4 + 0.35 = 0.75 s, which lies between picture 7 at 0.7 and picture 8 at 0.8.
  EXPECT_EQ(Index(p), 7);
  EXPECT_TRUE(errors.empty());
}

TEST_F(VideoPlayerTest, LoopStartsAgainAfterTheLastPictureAndAOnceClipHoldsIt) {
  VideoPlayer* looped = MakePlayer(ClipPath("count-1280x720.mp4"), true);
  VideoPlayer* once = MakePlayer(ClipPath("count-1280x720.mp4"), false);
  looped->Play();  // before preparation: plays once prepared
  once->Play();
  // This frame prepares both players and leaves their clocks at 0, although it is 0.1 s long.
  Frames(1, 0.1f);
  ASSERT_TRUE(looped->isPlaying() && once->isPlaying());
  std::vector<int> seen;
  for (int i = 1; i <= 45; ++i) {
    Frames(1, 0.1f);
    seen.push_back(Index(looped));
  }
  // seen[i] was taken at (i + 1) × 0.1 s. seen[18] is the last picture, 19, seen[19] is 0 again at
  // 2.0 s, and seen[44] is 5 in the third pass.
  for (int i = 0; i < 45; ++i) EXPECT_EQ(seen[i], (i + 1) % 20) << "frame " << i;
  EXPECT_EQ(Index(once), 19);
}

TEST_F(VideoPlayerTest, StopGoesBackToTheStartAndSetTimeSeeks) {
  VideoPlayer* p = MakePlayer(ClipPath("count-1280x720.mp4"));
  p->Play();
  // One frame to prepare and five that move the clock, which gives 0.5 s.
  Frames(6, 0.1f);
  EXPECT_EQ(Index(p), 5);
  p->Stop();
  EXPECT_FALSE(p->isPlaying());
  Frames(2, 0.1f);
  EXPECT_EQ(Index(p), 0);
  p->Play();
  Frames(1, 0.1f);
  // The clock restarted from 0; had Stop kept the old time, picture 6 would be up.
  EXPECT_EQ(Index(p), 1);

  p->SetTime(1.25);
  Frames(1, 0.1f);  // 1.25 + 0.1: the picture at 1.3
  EXPECT_EQ(Index(p), 13);
  p->SetTime(0.5);
  // A step of zero length still shows the new place, here after a seek backward.
  Frames(1, 0.0f);
  EXPECT_EQ(Index(p), 5);
}

TEST_F(VideoPlayerTest, SoundReachesItsOutputWithTheTrackVolumeAndFollowsPlay) {
  VideoPlayer* p = MakePlayer(ClipPath("count-1280x720.mp4"));
  // Set before there is any output, so the player has to keep the value and pass it on once the
  // output is made.
  p->SetDirectAudioVolume(0, 0.25f);
  p->Prepare();
  Frames(1);
  EXPECT_EQ(p->audioTrackCount(), 1);
  EXPECT_FLOAT_EQ(sound->volume, 0.25f);
  EXPECT_FALSE(sound->playing);
  p->Play();
  // No frame runs between Play and this check: the output hears of it at once.
  EXPECT_TRUE(sound->playing);
  p->SetDirectAudioVolume(0, 2.0f);  // clamped
  EXPECT_FLOAT_EQ(sound->volume, 1.0f);
  EXPECT_FLOAT_EQ(p->GetDirectAudioVolume(0), 1.0f);
  // Runs the clock through the 2 s of the clip, whose sound is about 96000 frames.
  Frames(20, 0.1f);
  {
    std::lock_guard lock(sound->mutex);
    EXPECT_GE(sound->frames, 90000u);  // the decoder is ahead: nearly all two seconds
  }
  p->Stop();
  EXPECT_FALSE(sound->playing);
  EXPECT_EQ(sound->clears, 1);

  // No sound track: no output is made.
  VideoPlayer* silent = MakePlayer(ClipPath("bars-1280x718.mp4"));
  silent->Prepare();
  Frames(1);
  EXPECT_EQ(silent->audioTrackCount(), 0);
  // The one output counted here belongs to the first player.
  EXPECT_EQ(sound->made, 1);
}

TEST_F(VideoPlayerTest, ErrorsComeFromTheFrameLoopOnceAndLeaveItUnprepared) {
  platform::WriteAllBytesAtomic(temp / "junk.mp4", base::Bytes(5000, 0x42));
  VideoPlayer* missing = MakePlayer(temp / "none.mp4");
  VideoPlayer* junk = MakePlayer(temp / "junk.mp4");
  VideoPlayer* empty = MakePlayer("");
  missing->Prepare();
  junk->Prepare();
  empty->Prepare();
  EXPECT_TRUE(errors.empty());  // never from inside Prepare
  // More frames than the failures need, so an error repeated in each frame would show up in the
  // count below.
  Frames(3);
  // ASSERT, as the next lines index the list. The errors arrive in the order the players were
  // prepared.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("none.mp4"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("not a video file"), std::string::npos) << errors[1];
  EXPECT_EQ(errors[2], "no video source");
  EXPECT_FALSE(missing->isPrepared() || junk->isPrepared() || empty->isPrepared());
  EXPECT_FALSE(junk->texture());
}

TEST_F(VideoPlayerTest, WebAddressIsFetchedThroughTheHttpClient) {
  // The request handler refers to this by reference; being declared before the server, it is
  // destroyed after it.
  const auto clip = platform::ReadAllBytes(ClipPath("count-1280x720.mp4"));
  ASSERT_TRUE(clip);
  testing_http::TestHttpServer server;
  server.server().Get("/clip.mp4", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(clip->begin(), clip->end()), "video/mp4");
  });
  ASSERT_GT(server.Start(), 0);
  VideoPlayer* p = MakePlayer(server.Url("/clip.mp4"));
  // No route is registered for this path, so the server answers 404.
  VideoPlayer* gone = MakePlayer(server.Url("/gone.mp4"));
  p->Play();
  gone->Prepare();
  ASSERT_TRUE(FramesUntil([&] { return p->isPrepared() && !errors.empty(); }));
  EXPECT_EQ(Index(p), 0);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("HTTP 404"), std::string::npos) << errors[0];
  Frames(3, 0.1f);
  // The player may already have run a few frames of 1/60 s while the other request was pending. Up
  // to five of them add less than 0.1 s, so 0.3 s more still lands on picture 3.
  EXPECT_EQ(Index(p), 3);
}

TEST_F(VideoPlayerTest, DestroyedWhileDecodingStopsItsThread) {
  // Looping, so the clip doesn't simply run out before the object is destroyed.
  VideoPlayer* p = MakePlayer(ClipPath("count-1280x720.mp4"), true);
  p->Play();
  Frames(2, 0.1f);
  // Taken beforehand, because `p` must not be used once the object is gone.
  const platform::ObjectId id = p->id();
  platform::Destroy(&p->gameObject());
  Frames(1);
  EXPECT_EQ(platform::Object::Find(id), nullptr);
}

namespace {

// Keeps every block the audio engine mixes.
struct CaptureOutput final : platform::AudioOutput {
  std::vector<float> samples;
  void Write(std::span<const float> block) override {
    samples.insert(samples.end(), block.begin(), block.end());
  }
  // RMS over both channels of the frames from `fromFrame` up to, not including, `toFrame`, which
  // must be the larger. The sum is divided by the length asked for, so samples that were never
  // written count as silence.
  double Rms(std::size_t fromFrame, std::size_t toFrame) const {
    double sum = 0;
    for (std::size_t i = fromFrame * 2; i < toFrame * 2 && i < samples.size(); ++i) {
      sum += double(samples[i]) * samples[i];
    }
    return std::sqrt(sum / double((toFrame - fromFrame) * 2));
  }
};

}  // namespace

// The default output: the clip's 440 Hz sine comes out of the audio engine at the track's
// volume, and stops while the video is paused. The clip's sound measures -24.11 dB RMS with
// ffmpeg's astats filter (amplitude 1/8, made stereo at -3 dB a side).
TEST_F(VideoPlayerTest, SoundPlaysThroughTheAudioEngineByDefault) {
  // Undoes the factory set in SetUp, so the player makes its default output.
  platform::VideoAudioOutput::ResetFactory();
  auto capture = std::make_shared<CaptureOutput>();
  platform::AudioEngine::Shared().SetOutput(capture);
  VideoPlayer* p = MakePlayer(ClipPath("count-1280x720.mp4"));
  p->SetDirectAudioVolume(0, 0.5f);
  p->Play();
  Frames(1, 0.1f);  // prepared: playing from the next frame's mix on
  capture->samples.clear();
  Frames(10, 0.1f);
  // 10 frames × 0.1 s × 48000 × 2 channels = 96000 samples.
  ASSERT_EQ(capture->samples.size(), 2u * 48000);
  // 10^(-24.11 / 20) is about 0.0623, and half the volume makes it about 0.0312. The factor 0.06
  // below is 0.5 dB, as 10^(0.5 / 20) is about 1.059.
  const double expected = std::pow(10.0, -24.11 / 20.0) * 0.5;
  // After the first frame (the decoder is ahead from then on), within 0.5 dB.
  EXPECT_NEAR(capture->Rms(4800, 48000), expected, expected * 0.06);
  p->Pause();
  capture->samples.clear();
  Frames(3, 0.1f);
  EXPECT_EQ(capture->Rms(0, 3 * 4800), 0.0);
  p->Play();
  capture->samples.clear();
  Frames(3, 0.1f);
  // Measured from the very first frame this time: the sound decoded before the pause is still
  // there to play.
  EXPECT_NEAR(capture->Rms(0, 3 * 4800), expected, expected * 0.06);
  // The shared engine still holds `capture`; resetting it keeps this output from reaching later
  // tests.
  platform::AudioEngine::ResetShared();
}

// A mix that ran ahead of the decoder played silence: the feed drops as many frames, so what
// plays next is the sound of that moment. A restart from 0 goes on with what is there.
TEST(VideoSound_Feed, SeeksForwardDropAndBackwardGoesOn) {
  platform::VideoSoundFeed feed;
  std::vector<float> block;
  // Left holds the frame number and right its negative, so a sample read back tells which frame it
  // came from.
  for (int i = 0; i < 100; ++i) block.insert(block.end(), {float(i), -float(i)});
  feed.Push(block);
  std::vector<float> out(2 * 100);
  EXPECT_EQ(feed.ReadFrames(out.data(), 50), 50);
  // Index 98 is the left sample of the 50th frame, number 49.
  EXPECT_EQ(out[98], 49.0f);
  // Frames 50 to 79 are dropped, which leaves 20 of the 100; the read below asks for 100 and gets
  // just those.
  EXPECT_TRUE(feed.SeekFrame(80));
  EXPECT_EQ(feed.ReadFrames(out.data(), 100), 20);
  EXPECT_EQ(out[0], 80.0f);
  EXPECT_EQ(out[1], -80.0f);
  // 20 samples are 10 frames, numbers 0 to 9.
  feed.Push(std::span<const float>(block).first(20));
  EXPECT_TRUE(feed.SeekFrame(0));
  EXPECT_EQ(feed.ReadFrames(out.data(), 100), 10);
  EXPECT_EQ(out[0], 0.0f);
  feed.Push(block);
  feed.Clear();
  EXPECT_EQ(feed.BufferedFrames(), 0);
}
