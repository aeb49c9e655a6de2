/*
 * Checks how AssetCache requests, loads, hands out, passes on and unloads assets. Most tests use
 * WordLoader, which makes a string from its key and counts loads and unloads in a Ledger the
 * fixture owns; the others load textures through an in-memory provider. A cache goes through
 * Request, then optionally TakeOver from the cache before it, then LoadAll, and Get after that.
 * The old cache is unloaded once the new one has taken its share, and the ledger shows which
 * assets were really loaded again or let go.
 */
#include "player/data/AssetCache.h"

#include <gtest/gtest.h>

#include <map>

#include "base/Log.h"
#include "support/TestProviders.h"
#include "player/data/TextureLoader.h"

using Corvanta::Player::AssetCache;
using Corvanta::Player::KeyOf;
using Corvanta::Player::MakeKeys;
using Corvanta::Player::ResourceProvider;
using Corvanta::Player::TextureLoader;
using Corvanta::Player::TypedAssetLoader;
using testing_data::AssetFixture;
using testing_data::MemoryProvider;
using testing_data::ReadFile;

namespace {

// Loads and unloads counted per key; completions wait until Finish() when `hold` is set.
struct Ledger {
  std::map<std::string, int> loads, unloads;
  bool hold = false;
  std::vector<std::function<void()>> pending;
  void Finish() {
    auto now = std::move(pending);
    pending.clear();
    for (auto& f : now) f();
  }
};
// The cache creates the loaders itself, so they reach the test's ledger through this pointer.
Ledger* ledger = nullptr;

class WordLoader : public TypedAssetLoader<std::string> {
 public:
  void Load(const std::vector<std::string>& keys, std::function<void()> onComplete) override {
    // Kept because Unload is given no keys but has to count under the same one.
    key_ = KeyOf(keys);
    ++ledger->loads[key_];
    auto finish = [this, onComplete] {
      // The value is set before completion is reported, since the cache may hand it out from then
      // on. The lambda holds a bare `this`, so a held completion must run while the loader is
      // alive.
      value = std::make_shared<std::string>("word:" + key_);
      onComplete();
    };
    if (ledger->hold) {
      ledger->pending.push_back(finish);
    } else {
      finish();
    }
  }
  void Unload() override {
    ++ledger->unloads[key_];
    value.reset();
  }

 private:
  std::string key_;
};

// Finishes at once and leaves the ledger alone, so a count there can only come from a WordLoader.
class NumberLoader : public TypedAssetLoader<int> {
 public:
  void Load(const std::vector<std::string>&, std::function<void()> onComplete) override {
    value = std::make_shared<int>(7);
    onComplete();
  }
  void Unload() override { value.reset(); }
};

class AssetCacheTest : public testing::Test {
 protected:
  void SetUp() override { ledger = &book; }
  // The caching switch and the provider are static, so a test that changes them would otherwise
  // affect the next one.
  void TearDown() override {
    ledger = nullptr;
    AssetCache::ResetCachingEnabled();
    ResourceProvider::ResetProvider();
  }
  // For loads that finish inside LoadAll: the completion writes to a local variable. The ASSERT
  // leaves just this helper, not the calling test.
  static void LoadNow(AssetCache& cache) {
    bool done = false;
    cache.LoadAll([&] { done = true; });
    ASSERT_TRUE(done);
  }
  Ledger book;
};

}  // namespace

TEST_F(AssetCacheTest, Asset_KeysJoinNameAndParameters) {
  // The parts are joined by "@", so "a" with parameter "b" is another asset than "a" alone.
  EXPECT_EQ(KeyOf(MakeKeys("a", "b", "c")), "a@b@c");
  // A null list has no key at all, which is not the same as an empty key.
  EXPECT_EQ(KeyOf(base::NullableList<std::string>()), std::nullopt);
  AssetCache cache;
  cache.Request<WordLoader>("a", "b");
  cache.Request<WordLoader>("");  // an empty key is ignored
  EXPECT_EQ(cache.Count(), 1u);
  LoadNow(cache);
  EXPECT_EQ(cache.Get<std::string>("a"), nullptr);  // «a» is not «a@b»
  ASSERT_NE(cache.Get<std::string>("a", "b"), nullptr);
  EXPECT_EQ(*cache.Get<std::string>("a", "b"), "word:a@b");
  EXPECT_EQ(book.loads["a@b"], 1);
}

TEST_F(AssetCacheTest, Asset_FirstRequestWinsAndWrongTypeIsAnError) {
  AssetCache cache;
  cache.Request<NumberLoader>("x");
  // The key is already taken by the number loader, so this request changes nothing.
  cache.Request<WordLoader>("x");
  LoadNow(cache);
  EXPECT_EQ(book.loads.count("x"), 0u);  // the word loader never ran
  ASSERT_NE(cache.Get<int>("x"), nullptr);
  // Capturing starts after the correct Get, so the one error counted belongs to the wrong type.
  base::LogCapture log;
  EXPECT_EQ(cache.Get<std::string>("x"), nullptr);
  EXPECT_EQ(log.Count(base::LogLevel::Error, "Asset \"x\" was asked for as"), 1) << log.All();
}

TEST_F(AssetCacheTest, Asset_NothingHandedOutWhileLoading) {
  book.hold = true;
  AssetCache cache;
  cache.Request<WordLoader>("a");
  cache.Request<WordLoader>("b");
  int completions = 0;
  cache.LoadAll([&] { ++completions; });
  EXPECT_TRUE(cache.IsLoading());
  EXPECT_EQ(cache.Get<std::string>("a"), nullptr);
  cache.Request<WordLoader>("late");  // ignored while loading
  EXPECT_EQ(cache.Count(), 2u);
  // Both loads were started without waiting for each other.
  ASSERT_EQ(book.pending.size(), 2u);
  // Completed in reverse order: what matters is that none is outstanding, not which one finishes
  // last.
  book.pending[1]();
  EXPECT_TRUE(cache.IsLoading());
  EXPECT_EQ(completions, 0);
  book.pending[0]();
  EXPECT_FALSE(cache.IsLoading());
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(*cache.Get<std::string>("a"), "word:a");

  // A second LoadAll counts loaded entries as done at once and loads nothing again.
  book.pending.clear();
  cache.LoadAll([&] { ++completions; });
  EXPECT_EQ(completions, 2);
  EXPECT_EQ(book.loads["a"], 1);

}

TEST_F(AssetCacheTest, Asset_LateCompletionsAfterTheCacheIsGone) {
  // A provider that answers in a later frame, and a cache (with its loaders) destroyed
  // before that: the late answer must touch neither.
  auto memory = std::make_shared<MemoryProvider>();
  memory->deferred = true;
  memory->files["a.png"] = ReadFile(AssetFixture("images/rgba-3x2.png"));
  ResourceProvider::SetProvider(memory);
  bool called = false;
  {
    AssetCache doomed;
    doomed.Request<TextureLoader>("a.png");
    doomed.LoadAll([&] { called = true; });
    EXPECT_TRUE(doomed.IsLoading());
  }
  // The provider still holds the request though the cache that made it is gone; Complete() now
  // delivers the answer.
  ASSERT_EQ(memory->pending.size(), 1u);
  memory->Complete();
  EXPECT_FALSE(called);
}

TEST_F(AssetCacheTest, Asset_TakeOverMovesWhatIsAskedForAgain) {
  AssetCache first;
  first.Request<WordLoader>("keep");
  first.Request<WordLoader>("drop");
  LoadNow(first);
  AssetCache second;
  second.Request<WordLoader>("keep");
  second.Request<WordLoader>("new");
  // After the requests, because they decide what moves, and before loading, so that what moved
  // isn't loaded a second time.
  second.TakeOver(&first, true);
  EXPECT_FALSE(first.Contains("keep"));
  // Still loaded, without LoadAll having run on this cache.
  EXPECT_TRUE(second.Entry("keep")->loaded);
  LoadNow(second);
  // "keep" has left this cache, so only "drop" is unloaded here.
  first.UnloadAll();
  EXPECT_EQ(book.loads["keep"], 1);  // not loaded twice
  EXPECT_EQ(book.unloads["keep"], 0);
  EXPECT_EQ(book.unloads["drop"], 1);
  EXPECT_EQ(*second.Get<std::string>("keep"), "word:keep");
  second.UnloadAll();
  EXPECT_EQ(second.Count(), 0u);
  EXPECT_EQ(book.unloads["keep"], 1);
  EXPECT_EQ(book.unloads["new"], 1);
}

TEST_F(AssetCacheTest, Asset_KeepCountSurvivesFivePreparations) {
  auto cache = std::make_unique<AssetCache>();
  cache->SetKeepCount<WordLoader>(3);
  for (const char* t : {"t1", "t2", "t3", "t4", "t5"}) cache->Request<WordLoader>(t);
  LoadNow(*cache);
  // Getting an asset is what marks it as used. With a keep count of 3, fetching t1 to t5 in turn
  // leaves t5, t4 and t3, newest first.
  for (const char* t : {"t1", "t2", "t3", "t4", "t5"}) ASSERT_NE(cache->Get<std::string>(t), nullptr);
  EXPECT_EQ(cache->Policy(typeid(WordLoader))->recent,
            (std::vector<std::string>{"t5", "t4", "t3"}));

  // Five more states, each asking for something else and fetching nothing.
  for (int state = 2; state <= 6; ++state) {
    auto next = std::make_unique<AssetCache>();
    next->SetKeepCount<WordLoader>(3);
    // Requested but never fetched, so it doesn't push any of the kept ones out.
    next->Request<WordLoader>("other" + std::to_string(state));
    next->TakeOver(cache.get(), true);
    LoadNow(*next);
    // Unloads what didn't move: t1 and t2 in the first round, the previous state's "other" asset
    // in each later one.
    cache->UnloadAll();
    cache = std::move(next);
    for (const char* t : {"t3", "t4", "t5"}) EXPECT_TRUE(cache->Contains(t)) << state << t;
    EXPECT_FALSE(cache->Contains("t1"));
  }
  for (const char* t : {"t3", "t4", "t5"}) {
    EXPECT_EQ(book.loads[t], 1) << t;
    EXPECT_EQ(book.unloads[t], 0) << t;
    EXPECT_EQ(*cache->Get<std::string>(t), std::string("word:") + t);
  }
  EXPECT_EQ(book.unloads["t1"], 1);
  // Loaded in state 2 and let go in state 3, as it was never fetched.
  EXPECT_EQ(book.unloads["other2"], 1);

  // Fetching three newer ones pushes them out: the next state lets them go.
  for (const char* t : {"n1", "n2", "n3"}) cache->Request<WordLoader>(t);
  LoadNow(*cache);
  // The list of three is now n3, n2, n1, so t3 to t5 are no longer retained.
  for (const char* t : {"n1", "n2", "n3"}) cache->Get<std::string>(t);
  auto last = std::make_unique<AssetCache>();
  // `last` has requested nothing, so whatever it holds afterwards moved because it was retained.
  last->TakeOver(cache.get(), true);
  cache->UnloadAll();
  for (const char* t : {"t3", "t4", "t5"}) EXPECT_EQ(book.unloads[t], 1) << t;
  for (const char* t : {"n1", "n2", "n3"}) EXPECT_TRUE(last->Contains(t)) << t;

  // Without keepRetained, retained entries do not move.
  auto noKeep = std::make_unique<AssetCache>();
  noKeep->TakeOver(last.get(), false);
  EXPECT_EQ(noKeep->Count(), 0u);
  last->UnloadAll();
}

TEST_F(AssetCacheTest, Asset_KeepCountNeedsCachingEnabled) {
  AssetCache::SetCachingEnabled(false);
  AssetCache cache;
  cache.SetKeepCount<WordLoader>(3);
  // With caching off the keep count isn't stored, and fetching an asset below doesn't mark it as
  // retained.
  EXPECT_EQ(cache.Policy(typeid(WordLoader)), nullptr);
  cache.Request<WordLoader>("a");
  LoadNow(cache);
  cache.Get<std::string>("a");
  EXPECT_FALSE(cache.Entry("a")->retained);
}

TEST_F(AssetCacheTest, Asset_UnloadAllReleasesTextures) {
  auto memory = std::make_shared<MemoryProvider>();
  memory->files["a.png"] = ReadFile(AssetFixture("images/rgba-3x2.png"));
  ResourceProvider::SetProvider(memory);
  AssetCache cache;
  cache.Request<TextureLoader>("a.png");
  // The provider has no such file. LoadNow succeeds all the same, so a failed load counts as
  // completed and Get then returns null.
  cache.Request<TextureLoader>("missing.png");
  LoadNow(cache);
  // Holding a reference keeps the object alive past UnloadAll. It shows that unloading destroys
  // the texture itself instead of just dropping the cache's pointer.
  std::shared_ptr<platform::Texture> texture = cache.Get<platform::Texture>("a.png");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->name, "a.png");
  EXPECT_EQ(cache.Get<platform::Texture>("missing.png"), nullptr);
  cache.UnloadAll();
  EXPECT_TRUE(texture->IsDestroyed());
  EXPECT_EQ(cache.Get<platform::Texture>("a.png"), nullptr);
}
