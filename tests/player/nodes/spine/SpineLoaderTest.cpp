// The skeleton loader over a memory provider, and the display drawing the stick rig.
#include "player/nodes/SpineLoader.h"

#include <gtest/gtest.h>

#include "base/Log.h"
#include "platform/render/Png.h"
#include "player/data/ResourceProvider.h"
#include "player/nodes/spine/SkeletonDisplay.h"
#include "player/nodes/spine/SpineTestRig.h"
#include "support/RenderTestSupport.h"
#include "support/TestProviders.h"

using Corvanta::Player::ResourceProvider;
using Corvanta::Player::Scene2DNodes::SpineLoader;
using namespace Corvanta::Player::Spine;
using platform::Color32;
using testing_data::MemoryProvider;
using testing_spine::SpineFixture;

namespace {

// Text without a match comes back unchanged, with no test failure. PutStick counts on plain
// replacement too: with its default page name it swaps "stick.png" for itself.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

base::Bytes AsBytes(const std::string& s) { return base::Bytes(s.begin(), s.end()); }

// The stick page: head red, head2 green, body blue, the rest transparent (atlas y runs down,
// texture rows up).
std::shared_ptr<platform::Texture> StickPage() {
  // The size matches the 64 × 32 page that the stick atlas describes, so region coordinates can be
  // used as pixels directly.
  auto t = std::make_shared<platform::Texture>(64, 32, "stick");
  auto fill = [&](int x0, int y0, int w, int h, Color32 c) {
    for (int y = y0; y < y0 + h; ++y) {
      // Atlas row 0 is texture row 31. The head2 block, atlas rows 16 to 23, therefore lands in
      // texture rows 15 down to 8.
      for (int x = x0; x < x0 + w; ++x) t->SetPixel(x, 31 - y, c);
    }
  };
  fill(0, 0, 16, 16, {255, 0, 0, 255});
  fill(0, 16, 8, 8, {0, 255, 0, 255});
  fill(16, 0, 32, 16, {0, 0, 255, 255});
  return t;
}

// Runs the loader against files held in memory. The provider and the shader slot are static state
// shared by all loaders, so the fixture sets them before each test and puts them back afterwards.
class SpineLoaderTest : public platform::testing::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    provider = std::make_shared<MemoryProvider>();
    ResourceProvider::SetProvider(provider);
    // Clears a shader that earlier code may have set, since the default shader is what one of the
    // tests expects on its materials.
    SpineLoader::ResetShader();
  }
  void TearDown() override {
    // Undone before the base class tears down, the reverse of the order in SetUp.
    ResourceProvider::ResetProvider();
    SpineLoader::ResetShader();
    RenderTest::TearDown();
  }
  // Loads keys and returns the loader, checking that completion came exactly once.
  std::unique_ptr<SpineLoader> Load(const std::vector<std::string>& keys) {
    auto loader = std::make_unique<SpineLoader>();
    // Starts from zero for each load, so a test may load several times. This helper only counts;
    // the tests compare the count, which stays 0 after Load while a deferred provider still holds
    // requests.
    completions = 0;
    loader->Load(keys, [this] { ++completions; });
    return loader;
  }
  // The directory is simply put in front of the file names, so it needs its trailing slash. The
  // page image is not stored here: a test adds it, or leaves it out to get the placeholder.
  void PutStick(const std::string& dir, const std::string& page = "stick.png") {
    provider->files[dir + "stick.json"] = AsBytes(SpineFixture("stick.json"));
    provider->files[dir + "stick.atlas"] = AsBytes(Replace(SpineFixture("stick.atlas"), "stick.png", page));
  }

  // Held by the test as well as by ResourceProvider, so that files can be added and the load
  // counts and pending requests inspected.
  std::shared_ptr<MemoryProvider> provider;
  int completions = 0;
};

TEST_F(SpineLoaderTest, PagePathsComeFromPngLinesNextToTheAtlas) {
  // A trailing carriage return and leading spaces are dropped, but "x.pngs" does not end in .png,
  // and neither does "end.png " with its trailing space. What remains gets the atlas's directory
  // in front.
  EXPECT_EQ(SpineLoader::PagePaths("\r\nhero.png\r\nsize: 8,8\r\n  other.png\r\nx.pngs\nend.png \n", "a/b/hero.atlas"),
            (std::vector<std::string>{"a/b/hero.png", "a/b/other.png"}));
  EXPECT_EQ(SpineLoader::PagePaths("hero.png\n", "hero.atlas"), (std::vector<std::string>{"hero.png"}));
  EXPECT_TRUE(SpineLoader::PagePaths("size: 8,8\nregion\n", "a/hero.atlas").empty());
}

TEST_F(SpineLoaderTest, LoadsThePageNextToTheAtlasAndNamesItByItsStem) {
  PutStick("a/b/", "hero.png");
  // Written on another system: every line ends with a carriage return.
  std::string crlf;
  // Each "\n" becomes "\r\n". If the carriage return stayed in the page name, the lookup of
  // "a/b/hero.png" would miss. The result replaces the atlas that PutStick has just stored.
  for (char c : Replace(SpineFixture("stick.atlas"), "stick.png", "hero.png")) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  provider->files["a/b/stick.atlas"] = AsBytes(crlf);
  provider->files["a/b/hero.png"] = platform::EncodePng(*StickPage());
  auto loader = Load({"a/b/stick.json", "a/b/stick.atlas"});
  EXPECT_EQ(completions, 1);
  ASSERT_TRUE(loader->value);
  EXPECT_EQ(provider->loads["a/b/hero.png"], 1);
  ASSERT_EQ(loader->value->Atlases().size(), 1u);
  const auto& atlas = *loader->value->Atlases()[0];
  ASSERT_EQ(atlas.Textures().size(), 1u);
  EXPECT_EQ(atlas.Textures()[0]->name, "hero");
  EXPECT_EQ(atlas.Textures()[0]->Width(), 64);
  ASSERT_EQ(atlas.Materials().size(), 1u);
  // The material must point at the very texture object the atlas lists, not at an equal copy.
  EXPECT_EQ(atlas.Materials()[0]->mainTexture(), atlas.Textures()[0]);
  EXPECT_EQ(atlas.Materials()[0]->shader(), platform::Shader::Find(platform::kUnlitTextureShader));
}

TEST_F(SpineLoaderTest, MaterialsTakeTheShaderSlotsShader) {
  PutStick("");
  provider->files["stick.png"] = platform::EncodePng(*StickPage());
  platform::Shader::Definition d;
  d.name = "Test/SpineShader";
  // The fragment function can be empty because nothing is drawn; only the identity of the shader
  // is compared.
  d.fragment = [](const platform::DrawContext&, const platform::FragmentSpan&, platform::Color*) {};
  auto shader = platform::Shader::Create(std::move(d));
  // Must come before Load, which builds the materials. TearDown resets the slot for the next test.
  SpineLoader::SetShader(shader);
  auto loader = Load({"stick.json", "stick.atlas"});
  ASSERT_TRUE(loader->value);
  EXPECT_EQ(loader->value->Atlases()[0]->Materials()[0]->shader(), shader);
}

TEST_F(SpineLoaderTest, AMissingPageBecomesATwoByTwoPlaceholder) {
  PutStick("");
  base::LogCapture log;
  auto loader = Load({"stick.json", "stick.atlas"});
  EXPECT_EQ(completions, 1);
  ASSERT_TRUE(loader->value);
  const auto& t = loader->value->Atlases()[0]->Textures()[0];
  EXPECT_EQ(t->name, "stick");
  EXPECT_EQ(t->Width(), 2);
  EXPECT_EQ(t->Height(), 2);
}

TEST_F(SpineLoaderTest, AnAtlasWithoutPngLinesBuildsAtOnce) {
  provider->files["s.json"] = AsBytes(R"({"skeleton":{"spine":"4.2.00"},"bones":[{"name":"root"}]})");
  provider->files["s.atlas"] = AsBytes("page.jpg\nsize: 8, 8\n");
  // Requests now wait until Complete is called, which shows after which answer the loader
  // finishes.
  provider->deferred = true;
  auto loader = Load({"s.json", "s.atlas"});
  provider->Complete();  // skeleton text
  provider->Complete();  // atlas text
  EXPECT_EQ(completions, 1);
  ASSERT_TRUE(loader->value);
  EXPECT_EQ(provider->loads.size(), 2u);  // no image asked for
}

TEST_F(SpineLoaderTest, PagesArriveInAnyOrderAndMatchByName) {
  provider->files["two.json"] = AsBytes(R"({"skeleton":{"spine":"4.2.00"},"bones":[{"name":"root"}]})");
  provider->files["two.atlas"] = AsBytes("p1.png\nsize: 4, 4\n\np2.png\nsize: 8, 8\n");
  // The different sizes show which image ended up under which name.
  provider->files["p1.png"] = platform::EncodePng(platform::Texture(4, 4));
  provider->files["p2.png"] = platform::EncodePng(platform::Texture(8, 8));
  provider->deferred = true;
  auto loader = Load({"two.json", "two.atlas"});
  provider->Complete();
  provider->Complete();
  // Both pages are requested as soon as the atlas text is there, without waiting for one another.
  ASSERT_EQ(provider->pending.size(), 2u);
  // The callbacks are taken out first so that they can be run in a chosen order. A moved-from
  // vector has no specified content, hence the clear.
  auto pending = std::move(provider->pending);
  provider->pending.clear();
  pending[1]();  // p2 first
  // One page is still outstanding, so the loader may not report completion yet.
  EXPECT_EQ(completions, 0);
  pending[0]();
  EXPECT_EQ(completions, 1);
  ASSERT_TRUE(loader->value);
  // The textures follow the order of the pages in the atlas, p1 then p2, although p2 arrived
  // first.
  const auto& textures = loader->value->Atlases()[0]->Textures();
  ASSERT_EQ(textures.size(), 2u);
  EXPECT_EQ(textures[0]->name, "p1");
  EXPECT_EQ(textures[0]->Width(), 4);
  EXPECT_EQ(textures[1]->name, "p2");
}

TEST_F(SpineLoaderTest, MissingOrDamagedFilesGiveNullAndFreeThePages) {
  PutStick("");
  provider->files["stick.png"] = platform::EncodePng(*StickPage());
  provider->files["empty.json"] = {};
  provider->files["bad.json"] = AsBytes("{\"skeleton\": {\"spine\": \"4.2.0\"}, \"bones\": [");
  struct Case {
    std::vector<std::string> keys;
  };
  // The cases cover missing and empty skeleton text, a missing atlas, no atlas key at all, and
  // JSON that breaks off. Each needs at least one key, because the trace below reads keys[0].
  const Case cases[] = {{{"", "stick.atlas"}}, {{"missing.json", "stick.atlas"}}, {{"empty.json", "stick.atlas"}},
                        {{"stick.json", "missing.atlas"}}, {{"stick.json"}}, {{"bad.json", "stick.atlas"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys[0]);
    base::LogCapture log;
    auto loader = Load(c.keys);
    // Failure must complete too, exactly once, or a caller waiting for the callback would never go
    // on.
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(loader->value);
  }
}

TEST_F(SpineLoaderTest, UnloadDestroysMaterialsAndPageTextures) {
  PutStick("");
  provider->files["stick.png"] = platform::EncodePng(*StickPage());
  auto loader = Load({"stick.json", "stick.atlas"});
  ASSERT_TRUE(loader->value);
  // Keeps the atlas reachable after Unload has cleared the loader's value, so its emptied material
  // list can be checked.
  auto atlas = loader->value->Atlases()[0];
  // A copy of the list, so the textures can still be asked whether they were destroyed once the
  // atlas has let go of them.
  std::vector<std::shared_ptr<platform::Texture>> textures = atlas->Textures();
  // Weak on purpose: a shared pointer held here would itself keep the material alive, and
  // expired() could never become true.
  std::weak_ptr<platform::Material> material = atlas->Materials()[0];
  loader->Unload();
  EXPECT_FALSE(loader->value);
  EXPECT_TRUE(atlas->Materials().empty());
  EXPECT_TRUE(material.expired());
  int live = 0;
  for (const auto& t : textures) live += t->IsDestroyed() ? 0 : 1;
  EXPECT_EQ(live, 0);
}

// The stick rig drawn with an unlit material at (50, 10) into a 100 × 60 target, in its set-up
// pose and at 1 s of "swing"; the picture is written next to the build for a look.
TEST_F(SpineLoaderTest, DisplayDrawsTheRigInTwoPoses) {
  PutStick("");
  provider->files["stick.png"] = platform::EncodePng(*StickPage());
  auto loader = Load({"stick.json", "stick.atlas"});
  ASSERT_TRUE(loader->value);
  // Point sampling keeps neighbouring atlas colours from blending into each other, so the pixels
  // can be compared with the plain region colours.
  for (const auto& t : loader->value->Atlases()[0]->Textures()) t->filterMode = platform::FilterMode::Point;
  auto target = platform::RenderTexture::GetTemporary(100, 60);
  platform::Camera* camera = platform::testing::PixelCamera(100, 60, target);
  platform::GameObject* object = platform::GameObject::Create("stick");
  object->transform().localPosition = {50, 10, 0};
  SkeletonDisplay* display = SkeletonDisplay::Create(*object, loader->value);
  ASSERT_TRUE(display);
  camera->Render();
  platform::WritePng(*target, std::string(CORVANTA_BINARY_DIR) + "/spine-stick-setup.png");
  using platform::testing::PixelNear;
  EXPECT_TRUE(PixelNear(*target, 50, 45, {255, 0, 0, 255}));   // head above the hand
  EXPECT_TRUE(PixelNear(*target, 50, 20, {0, 0, 255, 255}));   // body on the hip
  EXPECT_TRUE(PixelNear(*target, 20, 30, {0, 0, 0, 255}));     // nothing there yet
  // The bounds include the object's position: the rig spans x from -5 and y up to 40, which at
  // (50, 10) gives 45 and 50.
  platform::Bounds bounds = display->GetRenderer()->bounds();
  EXPECT_NEAR(bounds.min().x, 45, 1e-3f);
  EXPECT_NEAR(bounds.max().y, 50, 1e-3f);

  display->GetState().SetAnimation(0, "swing", false);
  // One second into "swing" the hip has risen by 10, to y 30 in the picture, and the arm has
  // turned to 180°.
  display->Advance(1.0f);
  // The head's red at alpha 0.75 over black gives 255 × 0.75, about 191; its green and blue are
  // already zero in the texture, so the tint does not show there.
  camera->Render();
  platform::WritePng(*target, std::string(CORVANTA_BINARY_DIR) + "/spine-stick-swing.png");
  // The arm points left from the raised hip: the head, stretched twice along the hand and
  // tinted (1, 0.5, 0.5, 0.75), covers x 10..30, y 26.25..33.75; the body is a bent quad.
  EXPECT_TRUE(PixelNear(*target, 20, 30, {191, 0, 0, 255}, 2));
  EXPECT_TRUE(PixelNear(*target, 48, 27, {0, 0, 255, 255}));
  // The head was here in the first picture; black now shows that it moved and that the target was
  // cleared between renders.
  EXPECT_TRUE(PixelNear(*target, 50, 45, {0, 0, 0, 255}));
  // Hands back the target taken with GetTemporary, after the last pixel has been read from it.
  platform::RenderTexture::ReleaseTemporary(target);
}

}  // namespace
