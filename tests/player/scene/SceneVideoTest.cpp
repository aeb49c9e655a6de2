// The video command on the stage: its request during preparation, the object of its own it
// makes when its event fires (once, however often the event is replayed), the full-height
// centred video node inside it, and a clip shown in the stage's picture.
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "platform/media/NativeVideoPlayer.h"
#include "platform/render/MeshRenderer.h"
#include "player/data/AssetCache.h"
#include "player/data/DirectoryResourceProvider.h"
#include "player/model/commands/Scene2D/Video.h"
#include "player/nodes/VideoLoader.h"
#include "player/nodes/VideoNode.h"
#include "support/TempFolder.h"
#include "support/TestProviders.h"
#include "support/VideoFixtures.h"

namespace scenetest {
namespace {

namespace Cmd = Corvanta::Player::Commands::Scene2D;
using Corvanta::Player::AssetCache;
using Corvanta::Player::CommandPtr;
using Corvanta::Player::ResourceProvider;
using Corvanta::Player::Timeline;
using Nodes::VideoNodeInstance;

// A player that is ready with a 1280 × 720 picture as soon as its load is called back.
class StillPlayer final : public platform::NativeVideoPlayer {
 public:
  bool Load(const std::string&, bool, ReadyCallback onReady) override { return Take(std::move(onReady)); }
  bool Load(base::ByteSpan, bool, ReadyCallback onReady) override { return Take(std::move(onReady)); }
  void Play() override {}
  void Pause() override {}
  int Width() const override { return texture_ ? texture_->Width() : 0; }
  int Height() const override { return texture_ ? texture_->Height() : 0; }
  std::shared_ptr<platform::Texture> Texture() const override { return texture_; }
  void Release() override {}
  static inline std::vector<ReadyCallback> pending;

 private:
  bool Take(ReadyCallback onReady) {
    texture_ = std::make_shared<platform::Texture>(1280, 720);
    pending.push_back(std::move(onReady));
    return true;
  }
  std::shared_ptr<platform::Texture> texture_;
};

class SceneVideo : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // The video player writes copies of clips to the temporary cache.
    platform::SetAppFolders({temp / "data", temp / "readonly", temp / "cache"});
    StillPlayer::pending.clear();
  }
  void TearDown() override {
    StillPlayer::pending.clear();
    ResourceProvider::ResetProvider();
    platform::NativeVideoPlayer::Reset();
    SceneTest::TearDown();
    platform::ResetAppFolders();
  }
  static std::shared_ptr<Cmd::Video> Video(const std::string& id, const std::string& path, const std::string& layer) {
    auto c = Command<Cmd::Video>(id);
    c->path = path;
    c->layer = layer;
    return c;
  }
  static VideoNodeInstance* VideoNodeOf(SceneObject& object) {
    for (const auto& child : object.root->Children())
      if (auto* v = dynamic_cast<VideoNodeInstance*>(child.get())) return v;
    return nullptr;
  }

  platform::testing::TempFolder temp;
};

TEST_F(SceneVideo, Scene2D_VideoCommandRequestsItsFileWithTheVideoLoader) {
  SetUpScene({Layer("front")});
  AssetCache registry;
  scene->Prepare({Video("v1", "clip.mp4", "front"), nullptr, Video("v2", "", "front")},
                 std::shared_ptr<AssetCache>(&registry, [](AssetCache*) {}));
  EXPECT_EQ(registry.Count(), 1u);
  ASSERT_TRUE(registry.Contains("clip.mp4"));
  EXPECT_EQ(registry.Entry("clip.mp4")->kind, std::type_index(typeid(Nodes::VideoLoader)));
  EXPECT_EQ(registry.Entry("clip.mp4")->keys, (std::vector<std::string>{"clip.mp4"}));
}

TEST_F(SceneVideo, Scene2D_VideoCommandShowsTheVideoFullHeightAndCentred) {
  struct Case {
    int width, height;
    float x;  // the description's x: half the scene width, in whole units
  } cases[] = {{1920, 1080, 960}, {1921, 1080, 960}, {1280, 720, 640}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    SetUpScene({Layer("back"), Layer("front")}, {}, c.width, c.height);
    platform::NativeVideoPlayer::Install([] { return std::make_unique<StillPlayer>(); }, {});
    auto provider = std::make_shared<testing_data::MemoryProvider>();
    provider->files["clip.mp4"] = base::Bytes(64, 3);
    ResourceProvider::SetProvider(provider);

    auto t = PrepareAndSchedule({Video("v", "clip.mp4", "front")});
    EXPECT_TRUE(ObjectsNamed("video_").empty());  // nothing before the event
    Play(*t, 1);
    auto videos = ObjectsNamed("video_");
    ASSERT_EQ(videos.size(), 1u);
    EXPECT_EQ(videos[0].first.size(), 6u + 36u);  // "video_" + a GUID
    VideoNodeInstance* node = VideoNodeOf(*videos[0].second);
    ASSERT_NE(node, nullptr);
    const auto& d = node->description();
    EXPECT_EQ(d.x, c.x);
    EXPECT_EQ(d.y, 0);
    EXPECT_EQ(d.w, 0);
    EXPECT_EQ(d.h, static_cast<float>(c.height));
    EXPECT_FALSE(d.loop);
    EXPECT_EQ(d.path, "clip.mp4");
    EXPECT_EQ(d.separateAlpha, Nodes::SeparateAlpha::Interleaved);

    // Ready: the quad spans the scene's height, centred on x.
    ASSERT_EQ(StillPlayer::pending.size(), 1u);
    StillPlayer::pending[0]();
    ASSERT_TRUE(node->ready());
    const auto& v = node->quad()->GetComponent<platform::MeshRenderer>()->mesh()->vertices;
    const platform::Vector3 at = node->quad()->transform().localPosition;
    EXPECT_NEAR(at.x + v[3].x / 2, c.x, 1e-3f);
    EXPECT_NEAR(v[3].y, static_cast<float>(c.height), 1e-3f);
    EXPECT_EQ(at.y, 0);

    // A replayed event finds its object and makes no second one.
    t->JumpTo("v", true);
    Play(*t, 1);
    EXPECT_EQ(ObjectsNamed("video_").size(), 1u);
    EXPECT_EQ(StillPlayer::pending.size(), 1u);
    // The next state's Begin lets the video object go.
    auto next = std::make_shared<Timeline>();
    scene->Begin(*next, {}, nullptr);
    EXPECT_TRUE(ObjectsNamed("video_").empty());
    StillPlayer::pending.clear();
  }
}

TEST_F(SceneVideo, Scene2D_VideoCommandOnAnUnknownLayerLeavesAnEmptyObject) {
  SetUpScene({Layer("front")});
  platform::NativeVideoPlayer::Install([] { return std::make_unique<StillPlayer>(); }, {});
  auto t = PrepareAndSchedule({Video("v", "clip.mp4", "nowhere"), Video("w", "missing.mp4", "front")});
  Play(*t, 1);
  auto videos = ObjectsNamed("video_");
  ASSERT_EQ(videos.size(), 2u);  // one per command, however far each got
  for (const auto& [id, o] : videos) EXPECT_TRUE(o->root->Children().empty()) << id;
  EXPECT_TRUE(StillPlayer::pending.empty());
}

TEST_F(SceneVideo, Scene2D_VideoCommandClipInTheStagePicture) {
  // small.mkv (64 × 64) in a 1920 × 1080 scene: 1080 × 1080 in the middle, black beside it.
  SetUpScene({Layer("front")});
  ResourceProvider::SetProvider(
      std::make_shared<Corvanta::Player::DirectoryResourceProvider>(testing_video::ClipPath("")));
  auto t = PrepareAndSchedule({Video("v", "small.mkv", "front")});
  Play(*t, 0.1f);
  auto videos = ObjectsNamed("video_");
  ASSERT_EQ(videos.size(), 1u);
  VideoNodeInstance* node = VideoNodeOf(*videos[0].second);
  ASSERT_NE(node, nullptr);
  for (int i = 0; i < 50 && !node->ready(); ++i) platform::App::Current().Tick(0.1f);
  ASSERT_TRUE(node->ready());
  const platform::RenderTexture& picture = Render("scene-video.png");
  const int left = (1920 - 1080) / 2;
  for (int y : {100, 540, 1000}) {
    EXPECT_TRUE(platform::testing::PixelNear(picture, left - 40, y, {0, 0, 0, 255}, 0));
    EXPECT_TRUE(platform::testing::PixelNear(picture, left + 1080 + 40, y, {0, 0, 0, 255}, 0));
    for (int x : {100, 540, 980}) {
      EXPECT_TRUE(platform::testing::PixelNear(picture, left + x, y, testing_video::PatternColour(x, y, 1080, 1080), 12));
    }
  }
}

}  // namespace
}  // namespace scenetest
