// How a prepared state's asset cache hands over to the next one.
#include "EngineTestSupport.h"

namespace enginetest {
namespace {

class NullProvider : public ResourceProvider {
 public:
  void LoadDataImplementation(const std::string&, BytesCallback callback) override { callback(std::nullopt); }
};

class EngineCache : public EngineFixture {
 protected:
  // Adds a module that asks for "shared.png" in every state.
  void AddSharedRequester() {
    fixed = std::make_unique<FixedRequester>(&log);
    Engine::RegisterModule(fixed.get(), false, 0);
  }
  class FixedRequester : public TypedModule<9> {
   public:
    explicit FixedRequester(Log* log) : TypedModule<9>("F", log) {}
    void Prepare(const CommandArray&, const std::shared_ptr<AssetCache>& cache) override {
      cache->Request<TestLoader>("shared.png");
    }
  };
  std::unique_ptr<FixedRequester> fixed;
};

TEST_F(EngineCache, Engine_SameProviderTakesOverAndReleasesTheRest) {
  ResourceProvider::SetProvider(std::make_shared<NullProvider>());
  AddModule<1>("A", 0).asset = "own.png";
  AddSharedRequester();
  Engine::SetChapter(MakeChapter("ch", {{"s1", {Cmd("x")}}, {"s2", {Cmd("y")}}}), nullptr);
  Engine::Load("s1", nullptr);
  const auto first = engine->Resources();
  ASSERT_NE(first, nullptr);
  log.clear();
  Engine::JumpTo("s2", true);
  // "shared.png" moved into the new cache, loaded once; the rest of the old cache was released.
  EXPECT_EQ(Only(log, "Unload"), (Log{"Unload own.png#1"}));
  EXPECT_NE(engine->Resources(), first);
  EXPECT_NE(engine->Resources()->Get<std::string>("shared.png"), nullptr);
  EXPECT_EQ(first->Count(), 0u);
}

// After the provider changes nothing is taken over, and the old assets stay loaded until the new
// state has loaded and replaced the one that draws from them.
TEST_F(EngineCache, Engine_ProviderChangeReleasesOldAssetsOnlyAfterTheNewStateLoaded) {
  ResourceProvider::SetProvider(std::make_shared<NullProvider>());
  AddSharedRequester();
  Engine::SetChapter(MakeChapter("ch", {{"s1", {Cmd("x")}}, {"s2", {Cmd("y")}}}), nullptr);
  Engine::Load("s1", nullptr);
  const auto first = engine->Resources();
  auto oldAsset = first->Get<std::string>("shared.png");
  ASSERT_NE(oldAsset, nullptr);

  ResourceProvider::SetProvider(std::make_shared<NullProvider>());
  TestLoader::delayFrames = 3;
  log.clear();
  Engine::JumpTo("s2", true);
  ASSERT_TRUE(Engine::Preparing());
  EXPECT_TRUE(Only(log, "Unload").empty());
  EXPECT_EQ(engine->Resources(), first);
  EXPECT_NE(first->Get<std::string>("shared.png"), nullptr);  // still there to draw from
  Settle();
  EXPECT_FALSE(Engine::Preparing());
  EXPECT_EQ(Only(log, "Unload"), (Log{"Unload shared.png"}));  // the old one, after the switch
  EXPECT_NE(engine->Resources(), first);
  EXPECT_NE(engine->Resources()->Get<std::string>("shared.png"), nullptr);  // loaded anew
  ResourceProvider::ResetProvider();
}

}  // namespace
}  // namespace enginetest
