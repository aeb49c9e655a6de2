/*
 * Loads audio clips through whichever resource provider is currently installed and checks the
 * clip, its open file and the log. A memory provider exercises reading from bytes, a folder
 * provider gives real paths that can be streamed, and a provider of web addresses forces a
 * download. The provider is global state, so each loading test installs its own before calling
 * Load and the fixture resets it afterwards. Loads from memory or disk must finish inside Load,
 * whereas downloads finish only while the HTTP client is polled.
 */
#include "player/data/AudioClipLoader.h"

#include <gtest/gtest.h>

#include "base/Log.h"
#include "player/data/DirectoryResourceProvider.h"
#include "support/HttpTestServer.h"
#include "support/TestProviders.h"
#include "support/AssetFixtures.h"

using testing_assets::OpenFds;
using Corvanta::Player::AudioClipLoader;
using Corvanta::Player::DirectoryResourceProvider;
using Corvanta::Player::ResourceProvider;
using Corvanta::Player::StreamingAudioClipLoader;
using platform::AudioType;
using testing_data::AssetFixture;
using testing_data::MemoryProvider;
using testing_data::Raw;
using testing_data::ReadFile;

namespace {

class AudioLoaderTest : public testing::Test {
 protected:
  // Runs after a failed assertion too, so a provider installed by one test cannot leak into the
  // next.
  void TearDown() override { ResourceProvider::ResetProvider(); }
  void UseFixtureFolder() {
    ResourceProvider::SetProvider(std::make_shared<DirectoryResourceProvider>(AssetFixture("")));
  }
  // The callback writes to a local by reference, so this helper suits only loads that complete
  // before Load returns. A failed ASSERT here leaves just the helper, not the calling test.
  static void LoadNow(AudioClipLoader& loader, const std::string& name) {
    bool done = false;
    loader.Load({name}, [&] { done = true; });
    ASSERT_TRUE(done);
  }
};

}  // namespace

// The last row stops one byte short of "RIFF": a partial signature is not Wav and falls back to
// Mpeg, the same answer as for an ID3 tag or a bare frame header.
TEST(Audio_DetectFormat, LeadingBytes) {
  struct Case {
    base::Bytes bytes;
    AudioType type;
  } cases[] = {
      {Raw({'O', 'g', 'g', 'S', 0}), AudioType::OggVorbis},
      {Raw({'R', 'I', 'F', 'F'}), AudioType::Wav},
      {Raw({'F', 'O', 'R', 'M', 1, 2}), AudioType::Aiff},
      {Raw({'I', 'D', '3', 4}), AudioType::Mpeg},
      {Raw({0xFF, 0xFB, 0x90, 0x00}), AudioType::Mpeg},
      {Raw({'R', 'I', 'F'}), AudioType::Mpeg},
  };
  for (const Case& c : cases) EXPECT_EQ(AudioClipLoader::DetectFormat(c.bytes), c.type);
}

TEST_F(AudioLoaderTest, Audio_FullClipsFromProviderBytes) {
  // A provider without local paths: every format is read through LoadData.
  auto memory = std::make_shared<MemoryProvider>();
  // The test keeps its own pointer to the provider, so files added to the map later in the loop
  // are visible to the loader.
  ResourceProvider::SetProvider(memory);
  // The uncompressed formats have exact lengths, such as 11025 samples / 22050 Hz = 0.5 s. The
  // lossy ones get a tolerance for the length their decoders report.
  struct Case {
    const char* file;
    int channels, frequency;
    float seconds, tolerance;
  } cases[] = {
      {"audio/tone-mono-22050.wav", 1, 22050, 0.5f, 0.0f},
      {"audio/tone-stereo-11025.aiff", 2, 11025, 2756.0f / 11025.0f, 0.0f},
      {"audio/tone-stereo-22050.ogg", 2, 22050, 1.0f, 0.01f},
      {"audio/tone-mono-24000.mp3", 1, 24000, 1.0f, 0.1f},
  };
  for (const Case& c : cases) {
    memory->files[c.file] = ReadFile(AssetFixture(c.file));
    AudioClipLoader loader;
    LoadNow(loader, c.file);
    ASSERT_NE(loader.value, nullptr) << c.file;
    EXPECT_EQ(loader.value->name, c.file);
    EXPECT_FALSE(loader.value->IsStreamed());
    EXPECT_EQ(loader.value->Channels(), c.channels) << c.file;
    EXPECT_EQ(loader.value->Frequency(), c.frequency) << c.file;
    EXPECT_NEAR(loader.value->Length(), c.seconds, c.tolerance + 1e-6f) << c.file;
    // A second reference keeps the clip object alive past Unload, so that its destroyed state can
    // still be asked for.
    auto clip = loader.value;
    loader.Unload();
    EXPECT_EQ(loader.value, nullptr);
    EXPECT_TRUE(clip->IsDestroyed());
  }
  base::LogCapture log;
  AudioClipLoader missing;
  LoadNow(missing, "none.ogg");
  EXPECT_EQ(missing.value, nullptr);
  // The bytes exist this time, so the load gets past the provider and fails in decoding. The
  // absent file before it must not add to that message's count.
  memory->files["noise.ogg"] = base::Bytes(300, 0x4F);
  LoadNow(missing, "noise.ogg");
  EXPECT_EQ(missing.value, nullptr);
  EXPECT_EQ(log.Count(base::LogLevel::Error, "Unable to decode audio clip noise.ogg"), 1);
}

TEST_F(AudioLoaderTest, Audio_StreamedClipHoldsItsFileUntilUnloaded) {
  UseFixtureFolder();
  // Only the difference from this count matters, since the test process already has files of its
  // own open.
  const int before = OpenFds();
  StreamingAudioClipLoader loader;
  LoadNow(loader, "audio/tone-stereo-22050.ogg");
  ASSERT_NE(loader.value, nullptr);
  EXPECT_TRUE(loader.value->IsStreamed());
  EXPECT_EQ(loader.value->Channels(), 2);
  ASSERT_NE(loader.Stream(), nullptr);
  EXPECT_TRUE(loader.Stream()->IsOpen());
  EXPECT_EQ(OpenFds(), before + 1);
  // ReadFrames counts frames, not floats: 512 frames of 2 channels need room for 1024 values.
  std::vector<float> frames(2 * 512);
  EXPECT_EQ(loader.value->ReadFrames(frames.data(), 512), 512);
  loader.Unload();
  EXPECT_EQ(loader.Stream(), nullptr);
  EXPECT_EQ(OpenFds(), before);

  // Not streaming: the same file is read through the provider and no file stays open.
  AudioClipLoader full;
  LoadNow(full, "audio/tone-stereo-22050.ogg");
  ASSERT_NE(full.value, nullptr);
  EXPECT_FALSE(full.value->IsStreamed());
  EXPECT_EQ(full.Stream(), nullptr);
  EXPECT_EQ(OpenFds(), before);
}

TEST_F(AudioLoaderTest, Audio_ShortOrDamagedStreamLeavesNoOpenFile) {
  UseFixtureFolder();
  const int before = OpenFds();
  base::LogCapture log;
  StreamingAudioClipLoader loader;
  LoadNow(loader, "audio/short.wav");
  EXPECT_EQ(loader.value, nullptr);
  EXPECT_EQ(loader.Stream(), nullptr);
  EXPECT_EQ(OpenFds(), before);
  LoadNow(loader, "images/rgba-3x2.png");  // 4 bytes and more, but no audio
  EXPECT_EQ(loader.value, nullptr);
  EXPECT_EQ(loader.Stream(), nullptr);
  EXPECT_EQ(OpenFds(), before);
  // Only the first of the two failed loads may complain of length; the image is long enough and
  // fails for another reason.
  EXPECT_EQ(log.Count(base::LogLevel::Error, "too short"), 1) << log.All();
}

TEST_F(AudioLoaderTest, Audio_StreamedFromMemoryWithoutALocalPath) {
  auto memory = std::make_shared<MemoryProvider>();
  memory->files["a.wav"] = ReadFile(AssetFixture("audio/tone-mono-22050.wav"));
  ResourceProvider::SetProvider(memory);
  StreamingAudioClipLoader loader;
  LoadNow(loader, "a.wav");
  ASSERT_NE(loader.value, nullptr);
  EXPECT_TRUE(loader.value->IsStreamed());
  EXPECT_EQ(loader.value->Samples(), 11025);
  // The clip counts as streamed although there is no file stream, because its bytes came from
  // memory.
  EXPECT_EQ(loader.Stream(), nullptr);
}

namespace {

// Gives web addresses as local paths, as a downloading provider without a cache does.
class AddressProvider : public ResourceProvider {
 public:
  std::string base;
  using ResourceProvider::LoadDataImplementation;
  // Gives no data, so a clip can only arrive through the address from TryGetLocalPath.
  void LoadDataImplementation(const std::string&, BytesCallback callback) override {
    callback(std::nullopt);
  }
  // Succeeds for every name without checking that it exists, so a missing file shows up only as a
  // failed request.
  bool TryGetLocalPath(const std::string& path, base::NullableString& local) override {
    local = base + path;
    return true;
  }
};

}  // namespace

TEST_F(AudioLoaderTest, Audio_WebAddressesAreFetched) {
  testing_http::TestHttpServer server;
  const base::Bytes wav = ReadFile(AssetFixture("audio/tone-mono-22050.wav"));
  server.server().Get("/sfx/tone.wav", [&](const httplib::Request&, httplib::Response& r) {
    r.set_content(std::string(wav.begin(), wav.end()), "audio/wav");
  });
  ASSERT_GT(server.Start(), 0);
  auto provider = std::make_shared<AddressProvider>();
  provider->base = server.Url("/sfx/");
  ResourceProvider::SetProvider(provider);

  // Only tone.wav has a handler on the server; the other name gets an error response and must end
  // with a null clip and one logged error.
  for (const char* name : {"tone.wav", "missing.wav"}) {
    base::LogCapture log;
    AudioClipLoader loader;
    bool done = false;
    loader.Load({name}, [&] { done = true; });
    EXPECT_FALSE(done);  // completes in a later poll of the frame loop
    // Polling drives the download. It has to finish within this iteration, since the callback
    // refers to the iteration's own flag.
    ASSERT_TRUE(testing_http::PollUntil(platform::HttpClient::Shared(), [&] { return done; }));
    if (std::string(name) == "tone.wav") {
      ASSERT_NE(loader.value, nullptr) << log.All();
      // The clip is named after the full address, not the short name passed to Load.
      EXPECT_EQ(loader.value->name, server.Url("/sfx/tone.wav"));
      EXPECT_EQ(loader.value->Samples(), 11025);
    } else {
      EXPECT_EQ(loader.value, nullptr);
      EXPECT_EQ(log.Count(base::LogLevel::Error, "Unable to load audio clip"), 1) << log.All();
    }
  }
  platform::HttpClient::ResetShared();
}
