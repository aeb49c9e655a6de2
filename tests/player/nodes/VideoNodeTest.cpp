// Video nodes: which loader a description preloads with, the loaders themselves, creation and
// its failures, the quad built when the player is ready (sizes from the aspect ratio, trimmed
// texture coordinates, blend and matte set-up), visibility, bounds and hit tests, late
// callbacks; and real clips through the platform's player, the matte clip in a picture.
#include <gtest/gtest.h>

#include <cmath>

#include "support/NodeTestSupport.h"
#include "base/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Png.h"
#include "platform/video/NativeVideoPlayerFront.h"
#include "player/data/AssetCache.h"
#include "player/data/DirectoryResourceProvider.h"
#include "player/model/nodes/ImageNodeDescription.h"
#include "player/nodes/VideoNode.h"
#include "player/nodes/VideoShader.h"
#include "support/RenderTestSupport.h"
#include "support/TestProviders.h"
#include "support/VideoFixtures.h"

namespace nodetest {
namespace {

using Corvanta::Player::AssetCache;
using Corvanta::Player::ResourceProvider;
using platform::NativeVideoPlayer;
using platform::Vector2;
using platform::Vector3;

// A player whose answers the test sets and whose calls it reads. `onReady` keeps the last
// load's callback for the test to call.
struct PlayerScript {
  std::vector<std::string> calls;
  bool acceptLoad = true;
  std::shared_ptr<platform::Texture> texture;
  NativeVideoPlayer::ReadyCallback onReady;
  std::string path;
  std::size_t bytes = 0;
  bool loop = false;
};

class ScriptedPlayer final : public NativeVideoPlayer {
 public:
  explicit ScriptedPlayer(std::shared_ptr<PlayerScript> s) : s_(std::move(s)) {}
  bool Load(const std::string& path, bool loop, ReadyCallback onReady) override {
    s_->calls.push_back("Load path");
    s_->path = path;
    return Take(loop, std::move(onReady));
  }
  bool Load(base::ByteSpan data, bool loop, ReadyCallback onReady) override {
    s_->calls.push_back("Load bytes");
    s_->bytes = data.size();
    return Take(loop, std::move(onReady));
  }
  void Play() override { s_->calls.push_back("Play"); }
  void Pause() override { s_->calls.push_back("Pause"); }
  int Width() const override { return s_->texture ? s_->texture->Width() : 0; }
  int Height() const override { return s_->texture ? s_->texture->Height() : 0; }
  std::shared_ptr<platform::Texture> Texture() const override { return s_->texture; }
  void Release() override { s_->calls.push_back("Release"); }

 private:
  bool Take(bool loop, ReadyCallback onReady) {
    s_->loop = loop;
    s_->onReady = std::move(onReady);
    return s_->acceptLoad;
  }
  std::shared_ptr<PlayerScript> s_;
};

class VideoNodes : public NodeTest {
 protected:
  void SetUp() override {
    NodeTest::SetUp();
    platform::testing::ResetRenderer();
    NativeVideoPlayer::Reset();
    platform::NativeVideoPlayerFront::Reset();
    RegisterVideoShader();
    video._shader = platform::Shader::Find(kVideoShader);
  }
  void TearDown() override {
    ResourceProvider::ResetProvider();
    platform::NativeVideoPlayerFront::Reset();
    NativeVideoPlayer::Reset();
    NodeTest::TearDown();
    platform::testing::ResetRenderer();
  }

  std::shared_ptr<PlayerScript> Scripted() {
    auto s = std::make_shared<PlayerScript>();
    NativeVideoPlayer::Install([s] { return std::make_unique<ScriptedPlayer>(s); }, {});
    return s;
  }
  static std::shared_ptr<VideoNode::Description> Video(const std::string& path, float w = 0, float h = 2) {
    auto d = std::make_shared<VideoNode::Description>();
    d->id = "clip";
    d->path = path;
    d->layer = "front";
    d->w = w;
    d->h = h;
    return d;
  }
  // Preloads `d` into `cache` and loads it, as a state's preparation does.
  void Load(AssetCache& cache, const NodeDescriptionPtr& d) {
    video.Preload(cache, d);
    bool loaded = false;
    cache.LoadAll([&] { loaded = true; });
    ASSERT_TRUE(loaded);
  }
  // A cache holding `d`'s video from an in-memory file.
  void LoadFromMemory(AssetCache& cache, const std::shared_ptr<VideoNode::Description>& d) {
    auto provider = std::make_shared<testing_data::MemoryProvider>();
    provider->files[base::OrEmpty(d->path)] = base::Bytes(100, 7);
    ResourceProvider::SetProvider(provider);
    Load(cache, d);
  }
  VideoNodeInstance* Make(AssetCache& assets, const NodeDescriptionPtr& d) {
    return static_cast<VideoNodeInstance*>(root.AttachChild(video.Create(&assets, d, &root)));
  }
  // A node of `d` whose video came from an in-memory file (into a fresh `cache`).
  VideoNodeInstance* MakeFromMemory(const std::shared_ptr<VideoNode::Description>& d) {
    cache = std::make_unique<AssetCache>();
    LoadFromMemory(*cache, d);
    return Make(*cache, d);
  }
  static platform::MeshRenderer* Renderer(VideoNodeInstance& node) {
    return node.quad() ? node.quad()->GetComponent<platform::MeshRenderer>() : nullptr;
  }

  TopNode top{{"front"}};
  TransformNodeInstance root{"Object<a>", &top};
  VideoNode video;
  std::unique_ptr<AssetCache> cache;
  base::LogCapture log;
};

// ---- Preloading and loaders -----------------------------------------------------------------

TEST_F(VideoNodes, VideoNode_PreloadPicksTheLoaderByLoop) {
  AssetCache cache;
  auto looping = Video("loop.mp4");
  looping->loop = true;
  video.Preload(cache, looping);
  video.Preload(cache, Video("once.mp4"));
  video.Preload(cache, Video(""));
  auto image = std::make_shared<ImageNodeDescription>();
  image->path = "image.mp4";
  video.Preload(cache, image);
  EXPECT_EQ(cache.Count(), 2u);
  ASSERT_TRUE(cache.Contains("loop.mp4"));
  EXPECT_EQ(cache.Entry("loop.mp4")->kind, std::type_index(typeid(VideoLoader)));
  ASSERT_TRUE(cache.Contains("once.mp4"));
  EXPECT_EQ(cache.Entry("once.mp4")->kind, std::type_index(typeid(VideoFileLoader)));
  EXPECT_EQ(cache.Policy(typeid(VideoLoader)), nullptr);  // no keep count
  EXPECT_EQ(cache.Policy(typeid(VideoFileLoader)), nullptr);
}

TEST_F(VideoNodes, VideoLoader_BytesOrTheLocalPath) {
  testing_data::TempDir dir;
  dir.Write("clip.mp4", "0123456789");
  ResourceProvider::SetProvider(std::make_shared<Corvanta::Player::DirectoryResourceProvider>(dir.path()));
  struct Case {
    bool fileLoader;
    const char* name;
    const char* path;  // expected local path relative to the folder, or "" for bytes
    std::size_t bytes;
  } cases[] = {
      {false, "clip.mp4", "", 10},      // looping: always the bytes
      {true, "clip.mp4", "clip.mp4", 0},  // once: the local file
      {false, "missing.mp4", nullptr, 0},
      {true, "missing.mp4", nullptr, 0},  // no local file and no bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.fileLoader ? " file loader" : " loader"));
    std::shared_ptr<VideoLoader> loader =
        c.fileLoader ? std::make_shared<VideoFileLoader>() : std::make_shared<VideoLoader>();
    int completed = 0;
    loader->Load({c.name}, [&] { ++completed; });
    EXPECT_EQ(completed, 1);
    if (!c.path) {
      EXPECT_EQ(loader->value, nullptr);
      continue;
    }
    ASSERT_NE(loader->value, nullptr);
    EXPECT_EQ(loader->value->HasPath(), *c.path != 0);
    if (*c.path) {
      EXPECT_EQ(loader->value->path, std::string(dir.path()) + "/" + c.path);
    }
    EXPECT_EQ(loader->value->data.size(), c.bytes);
    loader->Unload();  // the value goes with the loader, not before
    EXPECT_NE(loader->value, nullptr);
  }

  // A provider without local files gives the file loader the bytes.
  auto memory = std::make_shared<testing_data::MemoryProvider>();
  memory->files["clip.mp4"] = base::Bytes(5, 1);
  ResourceProvider::SetProvider(memory);
  VideoFileLoader loader;
  loader.Load({"clip.mp4"}, {});
  ASSERT_NE(loader.value, nullptr);
  EXPECT_FALSE(loader.value->HasPath());
  EXPECT_EQ(loader.value->data, base::Bytes(5, 1));
}

TEST_F(VideoNodes, VideoLoader_CompletionAfterTheLoaderIsGoneTouchesNothing) {
  auto memory = std::make_shared<testing_data::MemoryProvider>();
  memory->files["clip.mp4"] = base::Bytes(5, 1);
  memory->deferred = true;
  ResourceProvider::SetProvider(memory);
  int completed = 0;
  {
    VideoLoader loader;
    loader.Load({"clip.mp4"}, [&] { ++completed; });
  }
  memory->Complete();
  EXPECT_EQ(completed, 1);
}

// ---- Creation ----------------------------------------------------------------------------------

TEST_F(VideoNodes, VideoNode_CreateFailuresLeaveNothingBehind) {
  auto s = Scripted();
  AssetCache cache;
  auto d = Video("clip.mp4");
  LoadFromMemory(cache, d);

  auto otherLayer = Video("clip.mp4");
  otherLayer->layer = "back";
  EXPECT_EQ(video.Create(&cache, otherLayer, &root), nullptr);  // no layer chain
  EXPECT_EQ(video.Create(&cache, Video("unloaded.mp4"), &root), nullptr);
  EXPECT_EQ(video.Create(&cache, Video(""), &root), nullptr);  // an empty path gives no node
  EXPECT_EQ(video.Create(nullptr, d, &root), nullptr);
  EXPECT_EQ(video.Create(&cache, std::make_shared<ImageNodeDescription>(), &root), nullptr);
  EXPECT_TRUE(s->calls.empty());

  // A load that does not start: the quad object and the material made for it are destroyed.
  platform::Transform* layer = root.GetOrAdd(d->layer);
  ASSERT_NE(layer, nullptr);
  const long shaderUsers = video._shader.use_count();
  s->acceptLoad = false;
  EXPECT_EQ(video.Create(&cache, d, &root), nullptr);
  EXPECT_EQ(s->calls, (std::vector<std::string>{"Load bytes", "Release"}));
  Frames(1);  // deferred destruction
  EXPECT_EQ(layer->gameObject().childCount(), 0u);
  EXPECT_EQ(video._shader.use_count(), shaderUsers);
  // Its callback, should it still come, touches nothing.
  ASSERT_TRUE(s->onReady);
  s->onReady();

  // No player implementation at all.
  NativeVideoPlayer::Reset();
  EXPECT_EQ(video.Create(&cache, d, &root), nullptr);
  Frames(1);
  EXPECT_EQ(layer->gameObject().childCount(), 0u);
}

TEST_F(VideoNodes, VideoNode_LoadsFromThePathOrTheBytesAndPlaysAtOnce) {
  auto s = Scripted();
  testing_data::TempDir dir;
  dir.Write("once.mp4", "0123456789");
  dir.Write("loop.mp4", "01234");
  ResourceProvider::SetProvider(std::make_shared<Corvanta::Player::DirectoryResourceProvider>(dir.path()));
  AssetCache cache;
  auto once = Video("once.mp4");
  auto looping = Video("loop.mp4");
  looping->loop = true;
  Load(cache, once);
  Load(cache, looping);

  VideoNodeInstance* a = Make(cache, once);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(s->calls, (std::vector<std::string>{"Load path", "Play"}));
  EXPECT_EQ(s->path, std::string(dir.path()) + "/once.mp4");
  EXPECT_FALSE(s->loop);
  EXPECT_EQ(a->quad()->name(), "clip");
  EXPECT_EQ(a->quad()->transform().parent(), root.FindLayerTransform("front"));
  EXPECT_EQ(a->quad()->layer(), root.FindLayerTransform("front")->gameObject().layer());
  EXPECT_EQ(Renderer(*a), nullptr);  // nothing to show before the player is ready
  EXPECT_FALSE(a->ready());

  s->calls.clear();
  VideoNodeInstance* b = Make(cache, looping);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(s->calls, (std::vector<std::string>{"Load bytes", "Play"}));
  EXPECT_EQ(s->bytes, 5u);
  EXPECT_TRUE(s->loop);
}

// ---- The quad ------------------------------------------------------------------------------------

TEST_F(VideoNodes, VideoNode_QuadSizeAndPositionFollowTheAspectRatio) {
  struct Case {
    const char* name;
    float x, y, w, h;
    int width, height;
    float left, bottom, right, top;  // the quad in the layer's space
  } cases[] = {
      // Height given: the width follows and x is the centre.
      {"h only", 10, 20, 0, 2, 1280, 720, 10 - 1.7777778f, 20, 10 + 1.7777778f, 22},
      // Width given: the height follows and y is the centre.
      {"w only", 10, 20, 16, 0, 1280, 720, 10, 20 - 4.5f, 26, 20 + 4.5f},
      {"both", 10, 20, 4, 3, 1280, 720, 10, 20, 14, 23},
      // Each size is derived from the other as stored: both 0 give no area.
      {"neither", 10, 20, 0, 0, 1280, 720, 10, 20, 10, 20},
      {"small magnitudes count as 0", 10, 20, -0.005f, 2, 640, 480, 10 - 4.0f / 3, 20, 10 + 4.0f / 3, 22},
      {"negative sizes are kept", 10, 20, -4, 3, 1280, 720, 10, 20, 6, 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = Scripted();
    auto d = Video("clip.mp4", c.w, c.h);
    d->x = c.x;
    d->y = c.y;
    VideoNodeInstance* node = MakeFromMemory(d);
    ASSERT_NE(node, nullptr);
    s->texture = std::make_shared<platform::Texture>(c.width, c.height);
    s->onReady();
    ASSERT_TRUE(node->ready());
    platform::MeshRenderer* r = Renderer(*node);
    ASSERT_NE(r, nullptr);
    const auto& v = r->mesh()->vertices;
    ASSERT_EQ(v.size(), 4u);
    const Vector3 at = node->quad()->transform().localPosition;
    EXPECT_NEAR(at.x + v[0].x, c.left, 1e-4f);
    EXPECT_NEAR(at.y + v[0].y, c.bottom, 1e-4f);
    EXPECT_NEAR(at.x + v[3].x, c.right, 1e-4f);
    EXPECT_NEAR(at.y + v[3].y, c.top, 1e-4f);
    EXPECT_EQ(v[0], (Vector3{0, 0, 0}));  // the pivot is the lower-left corner
    EXPECT_EQ(at.z, 0);
    root.DetachChild(node);
  }
}

TEST_F(VideoNodes, VideoNode_TextureCoordinatesTrimSizesThatAreNotMultiplesOf16) {
  struct Case {
    int width, height;
    Vector2 min, max;
  } cases[] = {
      {1280, 720, {0, 0}, {1, 1}},
      {1280, 718, {0, 1.5f / 718}, {1, 1}},
      {1000, 720, {0, 0}, {1 - 1.5f / 1000, 1}},
      {250, 130, {0, 1.5f / 130}, {1 - 1.5f / 250, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    auto s = Scripted();
    auto d = Video("clip.mp4");
    VideoNodeInstance* node = MakeFromMemory(d);
    ASSERT_NE(node, nullptr);
    s->texture = std::make_shared<platform::Texture>(c.width, c.height);
    s->onReady();
    ASSERT_NE(Renderer(*node), nullptr);
    const auto& uv = Renderer(*node)->mesh()->uv;
    ASSERT_EQ(uv.size(), 4u);
    EXPECT_EQ(uv[0], c.min);  // bottom-left
    EXPECT_EQ(uv[3], c.max);  // top-right
    root.DetachChild(node);
  }
}

TEST_F(VideoNodes, VideoNode_MaterialBlendsAndTakesAlphaFromTheMatte) {
  struct Case {
    SeparateAlpha mode;
    bool keyword;
    platform::Vector4 offset;
  } cases[] = {
      {SeparateAlpha::Interleaved, false, {1, 1, 0, 0}},  // the shader's default
      {SeparateAlpha::AlphaOnRight, true, {0.5f, 1, 0.5f, 0}},
      {SeparateAlpha::AlphaOnBottom, true, {1, 0.5f, 0, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    auto s = Scripted();
    auto d = Video("clip.mp4");
    d->separateAlpha = c.mode;
    d->r = 0.25f;
    d->g = 0.5f;
    d->b = 0.75f;
    d->a = 0.8f;
    VideoNodeInstance* node = MakeFromMemory(d);
    ASSERT_NE(node, nullptr);
    const platform::Material& m = *node->material();
    EXPECT_EQ(m.shader(), video._shader);
    EXPECT_EQ(m.GetInt("_SrcBlend"), 5);
    EXPECT_EQ(m.GetInt("_DstBlend"), 10);
    EXPECT_EQ(m.GetInt("_BlendOp"), 0);
    EXPECT_EQ(m.IsKeywordEnabled("SEPARATE_ALPHA"), c.keyword);
    EXPECT_EQ(m.GetVector("_AlphaOffset"), c.offset);
    s->texture = std::make_shared<platform::Texture>(64, 32);
    s->onReady();
    ASSERT_NE(Renderer(*node), nullptr);
    EXPECT_EQ(Renderer(*node)->material(), node->material());
    EXPECT_EQ(m.mainTexture(), s->texture);
    EXPECT_EQ(m.color(), (platform::Color{0.25f, 0.5f, 0.75f, 0.8f}));
    root.DetachChild(node);
  }
}

TEST_F(VideoNodes, VideoNode_ReadyWithoutAPictureBuildsNothing) {
  auto s = Scripted();
  auto d = Video("clip.mp4");
  VideoNodeInstance* node = MakeFromMemory(d);
  ASSERT_NE(node, nullptr);
  s->onReady();  // a failed prepare reports ready without a texture
  s->texture = std::make_shared<platform::Texture>(0, 0);
  s->onReady();
  EXPECT_FALSE(node->ready());
  EXPECT_EQ(Renderer(*node), nullptr);
  platform::Bounds b;
  EXPECT_FALSE(node->GetBounds(b));
}

TEST_F(VideoNodes, VideoNode_MatteBelowThePictureInAPicture) {
  // A 16 x 32 frame: the colour picture (red) on top, its matte below, black on the left half
  // and white on the right. Shown 32 x 32 over grey: grey on the left, the tinted red on the
  // right.
  auto s = Scripted();
  auto frame = std::make_shared<platform::Texture>(16, 32);
  frame->filterMode = platform::FilterMode::Point;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 16; ++x) {
      const std::uint8_t matte = x < 8 ? 0 : 255;
      frame->SetPixel(x, y, y >= 16 ? platform::Color32{255, 0, 0, 255} : platform::Color32{matte, matte, matte, 255});
    }
  auto rt = platform::RenderTexture::GetTemporary(32, 32);
  platform::Camera* camera = platform::testing::PixelCamera(32, 32, rt);
  platform::testing::Quad(0, 0, 32, 32, 10, {0.5f, 0.5f, 0.5f, 1}, platform::testing::UnlitMaterial());
  auto d = Video("clip.mp4", 32, 32);
  d->separateAlpha = SeparateAlpha::AlphaOnBottom;
  d->r = 0.5f;  // the tint reaches the colour, not the matte
  VideoNodeInstance* node = MakeFromMemory(d);
  ASSERT_NE(node, nullptr);
  s->texture = frame;
  s->onReady();
  camera->Render();
  for (int y : {1, 16, 30}) {
    EXPECT_TRUE(platform::testing::PixelNear(*rt, 3, y, {128, 128, 128, 255}, 1));
    EXPECT_TRUE(platform::testing::PixelNear(*rt, 28, y, {128, 0, 0, 255}, 1));
  }
}

// ---- Visibility, depth, bounds, hit tests, destruction ------------------------------------------

TEST_F(VideoNodes, VideoNode_BoundsAndHitTestsWaitForTheQuad) {
  auto s = Scripted();
  auto d = Video("clip.mp4", 4, 2);  // (0, 0) to (4, 2)
  VideoNodeInstance* node = MakeFromMemory(d);
  ASSERT_NE(node, nullptr);
  platform::Bounds b{{1, 1, 1}, {1, 1, 1}};
  EXPECT_FALSE(node->GetBounds(b));
  EXPECT_EQ(b, platform::Bounds{});
  EXPECT_FALSE(node->HitTest({0, 0}));  // on the empty bounds' centre
  EXPECT_FALSE(node->HitTest({1, 1}));

  s->texture = std::make_shared<platform::Texture>(16, 16);
  s->onReady();
  const platform::Vector3 world = node->quad()->transform().position();
  EXPECT_TRUE(node->GetBounds(b));
  EXPECT_NEAR(b.min().x, world.x, 1e-5f);
  EXPECT_NEAR(b.max().y - b.min().y, 2 * node->quad()->transform().lossyScale().y, 1e-5f);
  const Vector2 inside{b.center.x, b.center.y};
  EXPECT_TRUE(node->HitTest(inside));
  EXPECT_FALSE(node->HitTest({b.max().x + 0.1f, b.center.y}));

  s->calls.clear();
  node->SetVisible(false);
  EXPECT_FALSE(node->quad()->activeInHierarchy());
  EXPECT_FALSE(node->GetBounds(b));
  node->SetVisible(true);
  EXPECT_TRUE(node->GetBounds(b));
  EXPECT_EQ(s->calls, (std::vector<std::string>{"Pause", "Play"}));

  node->SetDepth(-3);
  EXPECT_EQ(node->quad()->transform().localPosition, (Vector3{0, 0, -3}));
}

TEST_F(VideoNodes, VideoNode_CallbackAfterDestroyDoesNothing) {
  auto s = Scripted();
  auto d = Video("clip.mp4");
  VideoNodeInstance* node = MakeFromMemory(d);
  ASSERT_NE(node, nullptr);
  s->calls.clear();
  node->Destroy();
  EXPECT_EQ(s->calls, (std::vector<std::string>{"Release"}));
  EXPECT_EQ(node->quad(), nullptr);
  EXPECT_EQ(node->player(), nullptr);
  node->SetVisible(true);  // no quad, no player: nothing
  node->SetDepth(1);
  s->texture = std::make_shared<platform::Texture>(16, 16);
  s->onReady();
  EXPECT_FALSE(node->ready());
  platform::Bounds b;
  EXPECT_FALSE(node->GetBounds(b));
  node->Destroy();
  EXPECT_EQ(s->calls, (std::vector<std::string>{"Release"}));

  // The same when the node is freed outright.
  s->calls.clear();
  VideoNodeInstance* other = Make(*cache, d);
  ASSERT_NE(other, nullptr);
  auto callback = s->onReady;
  root.DetachChild(other);
  EXPECT_EQ(s->calls, (std::vector<std::string>{"Load bytes", "Play", "Release"}));
  callback();
}

// ---- Real clips through the platform's player --------------------------------------------------

class VideoNodeClips : public VideoNodes {
 protected:
  void SetUp() override {
    VideoNodes::SetUp();
    platform::NativeVideoPlayerFront::Install();
    ResourceProvider::SetProvider(
        std::make_shared<Corvanta::Player::DirectoryResourceProvider>(testing_video::ClipPath("")));
  }
  bool FramesUntilReady(VideoNodeInstance& node) {
    for (int i = 0; i < 50 && !node.ready(); ++i) Frames(1, 0.1f);
    return node.ready();
  }
};

TEST_F(VideoNodeClips, VideoNode_ClipsOfEitherLoaderGetTheirQuad) {
  struct Case {
    const char* clip;
    bool loop;
    float bottomUV;
  } cases[] = {
      {"bars-1280x718.mp4", false, 1.5f / 718},
      {"bars-1280x718.mp4", true, 1.5f / 718},  // from the bytes, through the temporary copy
      {"count-1280x720.mp4", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.clip) + (c.loop ? " looping" : " once"));
    AssetCache cache;
    auto d = Video(c.clip, 0, 2);
    d->loop = c.loop;
    d->x = 5;
    Load(cache, d);
    VideoNodeInstance* node = Make(cache, d);
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(FramesUntilReady(*node));
    EXPECT_EQ(node->player()->Height(), c.clip[0] == 'b' ? 718 : 720);
    const auto& mesh = *Renderer(*node)->mesh();
    EXPECT_FLOAT_EQ(mesh.uv[0].y, c.bottomUV);
    const float width = mesh.vertices[3].x;
    EXPECT_NEAR(width, 2.0f / static_cast<float>(node->player()->Height()) * 1280, 1e-4f);
    EXPECT_NEAR(node->quad()->transform().localPosition.x + width / 2, 5, 1e-5f);
    root.DetachChild(node);
  }
  EXPECT_EQ(log.Count(base::LogLevel::Error, ""), 0) << log.All();
}

TEST_F(VideoNodeClips, VideoNode_DestroyedWhileLoadingIgnoresTheReleaseCallback) {
  AssetCache cache;
  auto d = Video("bars-1280x718.mp4");
  Load(cache, d);
  VideoNodeInstance* node = Make(cache, d);
  ASSERT_NE(node, nullptr);
  // Releasing a player before it is ready calls its pending callback; the node is gone by then.
  node->Destroy();
  EXPECT_FALSE(node->ready());
  Frames(3);
  EXPECT_FALSE(node->ready());
}

TEST_F(VideoNodeClips, VideoNode_MatteClipCompositesWithItsAlpha) {
  // alpha-side-256x128.mp4: the 128 x 128 pattern with its matte on the right, transparent on
  // the matte's left half. Shown 128 x 128 over a grey background, the left half of the
  // picture lets the grey through and the right half is the pattern.
  constexpr int kSize = 128;
  auto rt = platform::RenderTexture::GetTemporary(kSize, kSize);
  platform::Camera* camera = platform::testing::PixelCamera(kSize, kSize, rt);
  platform::testing::Quad(0, 0, kSize, kSize, 10, {0.5f, 0.5f, 0.5f, 1}, platform::testing::UnlitMaterial());
  AssetCache cache;
  auto d = Video("alpha-side-256x128.mp4", kSize, kSize);
  d->separateAlpha = SeparateAlpha::AlphaOnRight;
  Load(cache, d);
  VideoNodeInstance* node = Make(cache, d);
  ASSERT_NE(node, nullptr);
  ASSERT_TRUE(FramesUntilReady(*node));
  ASSERT_EQ(node->player()->Width(), 256);
  camera->Render();
  platform::WritePng(*rt, std::string(CORVANTA_BINARY_DIR) + "/video-matte.png");

  const platform::Color32 grey{128, 128, 128, 255};
  for (int y : {kSize / 6, kSize / 2, kSize - 1 - kSize / 4}) {
    for (int x : {kSize / 16, kSize / 4, kSize * 7 / 16}) {
      EXPECT_TRUE(platform::testing::PixelNear(*rt, x, y, grey, 3));
    }
    for (int x : {kSize * 9 / 16, kSize * 3 / 4, kSize * 15 / 16}) {
      EXPECT_TRUE(platform::testing::PixelNear(*rt, x, y, testing_video::PatternColour(x, y, kSize, kSize), 10));
    }
  }
}

}  // namespace
}  // namespace nodetest
