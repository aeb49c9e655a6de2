// Scene transitions on the stage: pictures at progress 0, 0.25, 0.5, 0.75 and 1 for each overlay
// kind (written as PNGs into the build folder), the library shaders, the fall-backs to a blend,
// and what a jump or a late lerp call leaves behind.
//
// The scene shows a red full-screen quad until the transition starts, then the script turns it
// blue. Captures are made without low-precision formats here (the device below has none), so the
// probes are exact to one 8-bit step; CapturesAreLowPrecision checks the real default.
#include <gtest/gtest.h>

#include <cmath>

#include "SceneTestSupport.h"
#include "platform/render/Graphics.h"
#include "player/data/AssetCache.h"
#include "player/data/TextureLoader.h"
#include "player/engine/Timeline.h"
#include "player/model/commands/SceneTransition/Blend.h"
#include "player/model/commands/SceneTransition/Fade.h"
#include "player/model/commands/SceneTransition/Mask.h"
#include "player/model/commands/SceneTransition/PageCurl.h"
#include "player/model/commands/SceneTransition/Shader.h"
#include "player/model/commands/SceneTransition/WaterDrop.h"
#include "player/model/commands/SceneTransition/Zoom.h"
#include "player/scene/SceneTransitions.h"
#include "player/scene/SceneTransitionShaders.h"

namespace scenetest {
namespace {

namespace TC = Corvanta::Player::Commands::SceneTransition;
using Corvanta::Player::AssetCache;
using Corvanta::Player::CommandPtr;
using Corvanta::Player::Timeline;
using Corvanta::Player::TypedAssetLoader;
using platform::Color32;
using platform::RenderTexture;
using platform::RenderTextureFormat;
using platform::SystemInfo;
using platform::testing::Describe;
using platform::testing::PixelNear;

// Steps of a quarter and a half second on the timeline's millisecond clock (which truncates:
// 0.25 s would step 249 ms).
constexpr float kQuarter = 0.2505f;
constexpr float kHalf = 0.5005f;

template <class T>
std::shared_ptr<T> Transition(const std::string& id, float time) {
  auto c = std::make_shared<T>();
  c->id = id;
  c->startTime = 0;
  c->time = time;
  return c;
}

// A texture asset that is there as soon as it is loaded.
class FixedTextureLoader : public TypedAssetLoader<platform::Texture> {
 public:
  explicit FixedTextureLoader(std::shared_ptr<platform::Texture> t) : texture(std::move(t)) {}
  void Load(const std::vector<std::string>&, std::function<void()> done) override {
    value = texture;
    done();
  }
  void Unload() override { value.reset(); }
  std::shared_ptr<platform::Texture> texture;
};

class SceneTransitionsTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    SystemInfo::SetRenderTextureFormatSupported(RenderTextureFormat::RGB565, false);
    SystemInfo::SetRenderTextureFormatSupported(RenderTextureFormat::ARGB4444, false);
    SetUpScene({Layer("a")}, {Quad("qa", "a", 0, 0, 1920, 1080, platform::Color{1, 0, 0, 1})});
    AddObject("o", "qa");
    quad = stage.root.Get()->FindDescendant("qa")->GetComponent<platform::SpriteRenderer>();
    transitions = stage.transitions;
    ASSERT_NE(quad, nullptr);
    ASSERT_NE(transitions, nullptr);
  }
  void TearDown() override {
    if (SceneTransitions* t = transitions.Get()) t->Begin(*timeline, {}, nullptr);
    SceneTest::TearDown();
  }

  void Schedule(const CommandPtr& command, const std::shared_ptr<AssetCache>& cache = nullptr) {
    ASSERT_TRUE(transitions->Apply(*timeline, command, cache));
    transitions->Begin(*timeline, {command}, cache);
  }
  // Starts the transition (its start event), then the script turns the scene blue.
  void Start() {
    timeline->Step(0);
    quad->color = platform::Color{0, 0, 1, 1};
  }
  // Steps by `dt` and renders the screen into "<name>_<i>.png".
  const RenderTexture& StepAndRender(float dt, const std::string& name, int i) {
    timeline->Step(dt);
    return Render("transition_" + name + "_" + std::to_string(i) + ".png");
  }
  bool AnyOverlayVisible() const {
    platform::GameObject* overlays = stage.overlays.Get();
    for (std::size_t i = 0; i < overlays->childCount(); ++i)
      if (overlays->GetChild(i)->activeSelf()) return true;
    return false;
  }

  platform::Handle<platform::SpriteRenderer> quad;
  platform::Handle<SceneTransitions> transitions;
  std::shared_ptr<Timeline> timeline = std::make_shared<Timeline>();
};

Color32 Rgb(float r, float g, float b) {
  auto q = [](float v) { return static_cast<std::uint8_t>(std::lround(v * 255)); };
  return {q(r), q(g), q(b), 255};
}

TEST_F(SceneTransitionsTest, Fade_Blend_PicturesAlongTheProgress) {
  struct Kind {
    std::string name;
    CommandPtr command;
    Color32 expected[5];
  };
  auto fade = Transition<TC::Fade>("f", 1);
  fade->g = 1;  // through green
  const Kind kinds[] = {
      {"fade", fade,
       {Rgb(1, 0, 0), Rgb(0.5f, 0.5f, 0), Rgb(0, 1, 0), Rgb(0, 0.5f, 0.5f), Rgb(0, 0, 1)}},
      {"blend", Transition<TC::Blend>("b", 1),
       {Rgb(1, 0, 0), Rgb(0.75f, 0, 0.25f), Rgb(0.5f, 0, 0.5f), Rgb(0.25f, 0, 0.75f), Rgb(0, 0, 1)}},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    quad->color = platform::Color{1, 0, 0, 1};
    timeline = std::make_shared<Timeline>();
    Schedule(kind.command);
    Start();
    EXPECT_TRUE(PixelNear(Render("transition_" + kind.name + "_0.png"), 960, 540, kind.expected[0], 1));
    for (int i = 1; i <= 4; ++i) {
      const RenderTexture& screen = StepAndRender(kQuarter, kind.name, i);
      EXPECT_TRUE(PixelNear(screen, 960, 540, kind.expected[i], 1)) << "step " << i;
      EXPECT_TRUE(PixelNear(screen, 10, 1070, kind.expected[i], 1)) << "step " << i;
    }
    EXPECT_FALSE(AnyOverlayVisible());
    EXPECT_TRUE(transitions->captures.empty());
    EXPECT_EQ(RenderTexture::TemporariesInUse(), 0u);
  }
}

TEST_F(SceneTransitionsTest, Mask_RevealsWhereTheMaskIsBelowTheProgress) {
  // Left half 0.3, right half 0.8: the left goes over between 0.25 and 0.5, the right after 0.75.
  auto maskTexture = std::make_shared<platform::Texture>(2, 1, "mask");
  maskTexture->filterMode = platform::FilterMode::Point;
  maskTexture->wrapMode = platform::TextureWrapMode::Clamp;
  maskTexture->SetPixel(0, 0, Rgb(0.3f, 0.3f, 0.3f));
  maskTexture->SetPixel(1, 0, Rgb(0.8f, 0.8f, 0.8f));
  auto cache = std::make_shared<AssetCache>();
  auto mask = Transition<TC::Mask>("m", 1);
  mask->maskTexture = "masks/split.png";
  transitions->Prepare({mask}, cache);
  ASSERT_TRUE(cache->Contains("masks/split.png"));  // asked for through the texture loader
  // Stand in for the texture loader with a texture that is there at once.
  cache->UnloadAll();
  cache->RequestWith(typeid(Corvanta::Player::TextureLoader),
                     [maskTexture] { return std::make_shared<FixedTextureLoader>(maskTexture); }, {"masks/split.png"});
  cache->LoadAll([] {});
  Schedule(mask, cache);
  Start();
  const Color32 red = Rgb(1, 0, 0), blue = Rgb(0, 0, 1);
  const Color32 left[5] = {red, red, blue, blue, blue};
  const Color32 right[5] = {red, red, red, red, blue};
  EXPECT_TRUE(PixelNear(Render("transition_mask_0.png"), 480, 540, left[0], 1));
  for (int i = 1; i <= 4; ++i) {
    const RenderTexture& screen = StepAndRender(kQuarter, "mask", i);
    EXPECT_TRUE(PixelNear(screen, 480, 540, left[i], 1)) << "step " << i;
    EXPECT_TRUE(PixelNear(screen, 1440, 540, right[i], 1)) << "step " << i;
  }
}

TEST_F(SceneTransitionsTest, Mask_WithoutItsTextureBlends) {
  auto mask = Transition<TC::Mask>("m", 1);
  mask->maskTexture = "masks/missing.png";
  Schedule(mask, std::make_shared<AssetCache>());
  Start();
  EXPECT_TRUE(PixelNear(StepAndRender(kHalf, "mask_missing", 0), 960, 540, Rgb(0.5f, 0, 0.5f), 1));
}

TEST_F(SceneTransitionsTest, PageCurl_PicturesAndTheFoldLine) {
  Schedule(Transition<TC::PageCurl>("p", 1));
  Start();
  // uv of a screen pixel, and which side of the fold it lies on at progress k: the curl's
  // cylinder (radius 1 / 4π) sits where y' - amount = 0, y' = sin(-100°) u + cos(-100°) v + 0.89,
  // amount = k × 1.66 - 0.16.
  const float pi = 3.14159265f;
  auto yc = [&](float k, int x, int y) {
    const float u = (x + 0.5f) / 1920, v = (y + 0.5f) / 1080;
    return std::sin(-100 * pi / 180) * u + std::cos(-100 * pi / 180) * v + 0.89f - (k * 1.66f - 0.16f);
  };
  const float radius = 1 / pi / 2;
  const Color32 red = Rgb(1, 0, 0);

  const RenderTexture& start = Render("transition_pagecurl_0.png");
  EXPECT_TRUE(PixelNear(start, 960, 540, red, 1));  // untouched old picture
  ASSERT_GT(yc(0, 960, 540), radius);

  for (int i = 1; i <= 4; ++i) {
    const float k = 0.25f * i;
    const RenderTexture& screen = StepAndRender(kQuarter, "pagecurl", i);
    if (i == 4) {
      EXPECT_TRUE(PixelNear(screen, 960, 540, Rgb(0, 0, 1), 1));  // over: the live scene
      break;
    }
    // Far on the flat side: the old picture, exactly; far behind the curl: the new one (blue,
    // with at most the curl's shadow taken off).
    for (int x = 0; x < 1920; x += 120) {
      for (int y = 0; y < 1080; y += 120) {
        const float d = yc(k, x, y);
        const Color32 c = screen.GetPixel(x, y);
        if (d > radius * 1.2f) {
          EXPECT_TRUE(PixelNear(screen, x, y, red, 1)) << "k " << k;
        }
        if (d < -radius * 1.2f) {
          EXPECT_EQ(c.r, 0) << x << "," << y << " k " << k;
          EXPECT_GT(c.b, 127) << x << "," << y << " k " << k;
        }
      }
    }
  }
}

// The fold at 0.5, where the formulas put it: the cylinder's axis is the line
// sin(-100°) u + cos(-100°) v + 0.89 = 0.67, so on row v it crosses u = (0.22 + cos(-100°) v) /
// -sin(-100°). On it the page's back shows (grey: r = g = b); 0.2 further right (more than the
// cylinder's radius 1 / 2π across the axis) the new picture, and 0.2 to the left the old one.
TEST_F(SceneTransitionsTest, PageCurl_FoldLineAtHalfway) {
  Schedule(Transition<TC::PageCurl>("p", 1));
  Start();
  timeline->Step(kHalf);
  const RenderTexture& screen = Render("transition_pagecurl_fold.png");
  const float pi = 3.14159265f;
  for (const float v : {0.1f, 0.5f}) {
    SCOPED_TRACE(v);
    const float u = (0.22f + std::cos(-100 * pi / 180) * v) / -std::sin(-100 * pi / 180);
    const int y = static_cast<int>(v * 1080);
    const Color32 fold = screen.GetPixel(static_cast<int>(u * 1920), y);
    EXPECT_TRUE(fold.r == fold.g && fold.g == fold.b && fold.r > 128) << Describe(fold);
    const Color32 behind = screen.GetPixel(static_cast<int>((u + 0.2f) * 1920), y);
    EXPECT_EQ(behind.r, 0) << Describe(behind);
    EXPECT_GT(behind.b, 127) << Describe(behind);
    if (u - 0.2f >= 0) {
      EXPECT_TRUE(PixelNear(screen, static_cast<int>((u - 0.2f) * 1920), y, Rgb(1, 0, 0), 1));
    }
  }
  // The live capture is the scene alone: where the screen still shows the old picture (the
  // overlay, bottom-left), the capture shows the new scene.
  EXPECT_TRUE(PixelNear(screen, 10, 10, Rgb(1, 0, 0), 1));
  auto live = transitions->_shaderTransition.Get()->material()->GetTexture("_ToTexture");
  ASSERT_NE(live, nullptr);
  EXPECT_TRUE(PixelNear(*live, 10, 10, Rgb(0, 0, 1), 1));
}

TEST_F(SceneTransitionsTest, LibraryTransitions_CaptureTheLiveSceneAtEveryStepAndNotAfterTheEnd) {
  const CommandPtr commands[] = {Transition<TC::PageCurl>("p", 1), Transition<TC::WaterDrop>("w", 1),
                                 Transition<TC::Zoom>("z", 1)};
  for (const CommandPtr& command : commands) {
    quad->color = platform::Color{1, 0, 0, 1};
    timeline = std::make_shared<Timeline>();
    Schedule(command);
    Start();
    EXPECT_EQ(transitions->captures.size(), 2u);  // the frozen picture and the first live one
    timeline->Step(kHalf);
    EXPECT_EQ(transitions->captures.size(), 2u);  // the previous live capture released
    timeline->Step(kHalf);
    EXPECT_TRUE(transitions->captures.empty());
    EXPECT_FALSE(AnyOverlayVisible());
    timeline->Step(0);  // a step starting exactly at the end
    EXPECT_TRUE(transitions->captures.empty());
    EXPECT_EQ(RenderTexture::TemporariesInUse(), 0u);
  }
}

// A host that draws only some frames: steps of frames that are not drawn take no live capture,
// the next drawn one does.
TEST_F(SceneTransitionsTest, LiveCaptureOnlyInDrawnFrames) {
  bool drawn = false;
  platform::Graphics::SetFrameDrawnQuery([&drawn] { return drawn; });
  Schedule(Transition<TC::PageCurl>("p", 1));
  Start();
  EXPECT_EQ(transitions->captures.size(), 1u);  // the frozen picture only
  timeline->Step(kQuarter);
  EXPECT_EQ(transitions->captures.size(), 1u);
  drawn = true;
  timeline->Step(kQuarter);
  ASSERT_EQ(transitions->captures.size(), 2u);
  EXPECT_TRUE(PixelNear(*transitions->captures[1], 10, 10, Rgb(0, 0, 1), 1));  // the scene now
  platform::Graphics::SetFrameDrawnQuery(nullptr);
}

// A host that draws none of a transition's frames: no still of the old scene is taken at the
// start; a frame drawn after all gets the scene as it is in its place, and the end gives every
// texture back.
TEST_F(SceneTransitionsTest, NoStillWhenNoFrameOfTheTransitionIsDrawn) {
  bool drawn = false;
  double asked = -1;
  platform::Graphics::SetFrameDrawnQuery([&drawn] { return drawn; });
  platform::Graphics::SetFramesAheadQuery([&](double seconds) {
    asked = seconds;
    return drawn;
  });
  Schedule(Transition<TC::Fade>("f", 1));
  Start();
  EXPECT_TRUE(transitions->captures.empty());
  EXPECT_GE(asked, 1.0);  // the whole transition is asked about
  timeline->Step(kQuarter);
  EXPECT_TRUE(transitions->captures.empty());
  drawn = true;
  timeline->Step(kQuarter);
  EXPECT_EQ(transitions->captures.size(), 1u);
  timeline->Step(kHalf);
  EXPECT_TRUE(transitions->captures.empty());
  EXPECT_EQ(RenderTexture::TemporariesInUse(), 0u);
  platform::Graphics::SetFrameDrawnQuery(nullptr);
  platform::Graphics::SetFramesAheadQuery(nullptr);
}

TEST_F(SceneTransitionsTest, LibraryShaderWithoutTargetTextureNeverCaptures) {
  platform::Shader::Definition d;
  d.name = "Test/NoTarget";
  d.properties = {{"_MainTex", platform::ShaderPropertyType::Texture, {}}};
  d.fragment = [](const platform::DrawContext&, const platform::FragmentSpan& s, platform::Color* out) {
    std::fill(out, out + s.count, platform::Color{0, 1, 0, 1});
  };
  platform::Shader::Register(platform::Shader::Create(std::move(d)));
  auto shader = Transition<TC::Shader>("s", 1);
  shader->name = "Test/NoTarget";
  Schedule(shader);
  Start();
  EXPECT_EQ(transitions->captures.size(), 1u);  // only the frozen picture
  timeline->Step(kHalf);
  EXPECT_EQ(transitions->captures.size(), 1u);
}

TEST_F(SceneTransitionsTest, Fade_TimeZeroGivesTheEndStateAtOnce) {
  auto fade = Transition<TC::Fade>("f", 0);
  Schedule(fade);
  timeline->Step(0);
  EXPECT_FALSE(AnyOverlayVisible());
  EXPECT_TRUE(transitions->captures.empty());
  auto* overlay = transitions->_fadeTransition.Get();
  EXPECT_EQ(overlay->material()->GetFloat("_k"), 1.0f);
}

TEST_F(SceneTransitionsTest, Zoom_ShaderIsLookedUpOnce) {
  Schedule(Transition<TC::Zoom>("z1", 1));
  ASSERT_EQ(transitions->shaderCache.size(), 1u);
  // Taken out of the registry: the second command still finds it in the cache.
  platform::Shader::Unregister(kSimpleZoomShader);
  auto zoom = Transition<TC::Zoom>("z2", 1);
  zoom->startTime = 2;
  ASSERT_TRUE(transitions->Apply(*timeline, zoom, nullptr));
  EXPECT_EQ(transitions->shaderCache.size(), 1u);
  timeline->Step(0);
  timeline->Step(2.5f);
  auto* overlay = transitions->_shaderTransition.Get();
  ASSERT_NE(overlay->material(), nullptr);
  EXPECT_EQ(overlay->material()->shader()->name(), kSimpleZoomShader);
  EXPECT_TRUE(overlay->gameObject().activeSelf());
}

TEST_F(SceneTransitionsTest, UnknownShaderBlends) {
  auto shader = Transition<TC::Shader>("s", 1);
  shader->name = "GL-Transitions/NoSuchThing";
  Schedule(shader);
  EXPECT_TRUE(transitions->shaderCache.contains("GL-Transitions/NoSuchThing"));
  EXPECT_EQ(transitions->shaderCache.at("GL-Transitions/NoSuchThing"), nullptr);
  Start();
  EXPECT_TRUE(transitions->_blendTransition.Get()->gameObject().activeSelf());
  EXPECT_FALSE(transitions->_shaderTransition.Get()->gameObject().activeSelf());
  EXPECT_TRUE(PixelNear(StepAndRender(kHalf, "unknown_shader", 0), 960, 540, Rgb(0.5f, 0, 0.5f), 1));
}

TEST_F(SceneTransitionsTest, JumpInTheMiddleLeavesNoOverlayAndNoCapture) {
  const CommandPtr commands[] = {Transition<TC::Fade>("f", 1), Transition<TC::Blend>("b", 1),
                                 Transition<TC::PageCurl>("p", 1)};
  for (const CommandPtr& command : commands) {
    timeline = std::make_shared<Timeline>();
    Schedule(command);
    Start();
    timeline->Step(kHalf);
    ASSERT_TRUE(AnyOverlayVisible());
    ASSERT_FALSE(transitions->captures.empty());
    // The jump prepares the next state, whose timeline begins.
    auto next = std::make_shared<Timeline>();
    transitions->Begin(*next, {}, nullptr);
    EXPECT_FALSE(AnyOverlayVisible());
    EXPECT_TRUE(transitions->captures.empty());
    EXPECT_EQ(RenderTexture::TemporariesInUse(), 0u);
    // A late call of the old lerp (a zero step) captures nothing again.
    timeline->Step(0);
    EXPECT_TRUE(transitions->captures.empty());
  }
}

TEST_F(SceneTransitionsTest, CapturesAreLowPrecisionWhenTheDeviceHasIt) {
  SystemInfo::Reset();
  Schedule(Transition<TC::Blend>("b", 1));
  Start();
  ASSERT_EQ(transitions->captures.size(), 1u);
  EXPECT_EQ(transitions->captures[0]->format(), RenderTextureFormat::RGB565);
  EXPECT_EQ(transitions->captures[0]->Width(), 1920);
  // 5 and 6 bits: red stays 255 and blue 0 (exact ends), halfway within 1/31 of 0.5.
  EXPECT_TRUE(PixelNear(StepAndRender(kHalf, "blend565", 0), 960, 540, Rgb(0.5f, 0, 0.5f), 5));
}

TEST_F(SceneTransitionsTest, OverlaySetters) {
  SceneTransitionOverlay* overlay = transitions->_blendTransition.Get();
  overlay->SetProgress(1.5f);
  EXPECT_EQ(overlay->material()->GetFloat("_k"), 1.0f);
  overlay->SetProgress(-1);
  EXPECT_EQ(overlay->material()->GetFloat("_k"), 0.0f);
  auto source = std::make_shared<platform::Texture>(300, 200);
  overlay->SetSource(source);
  EXPECT_EQ(overlay->material()->GetFloat("ratio"), 1.5f);
  EXPECT_EQ(overlay->material()->GetTexture("_MainTex"), source);
  overlay->SetSource(nullptr);
  EXPECT_EQ(overlay->material()->GetTexture("_MainTex"), platform::Texture::Black());
  EXPECT_FALSE(overlay->hasTargetTexture());
  overlay->SetShader(platform::Shader::Find(kWaterDropShader), "progress");
  EXPECT_TRUE(overlay->hasTargetTexture());
  overlay->SetProgress(0.25f);
  EXPECT_EQ(overlay->material()->GetFloat("progress"), 0.25f);
  overlay->SetTarget(nullptr);
  EXPECT_EQ(overlay->material()->GetTexture("_ToTexture"), platform::Texture::Black());
}

}  // namespace
}  // namespace scenetest
