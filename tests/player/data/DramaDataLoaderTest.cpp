// DramaDataLoader through the current resource provider: results (null included) always reach
// the callback, the provider's buffer is given back first, only its first `size` bytes are read.
#include "player/data/DramaDataLoader.h"

#include <gtest/gtest.h>

#include <map>

#include "base/Log.h"
#include "player/data/DirectoryResourceProvider.h"
#include "player/model/DramaData.h"
#include "player/data/ResourceProvider.h"
#include "support/TbsdTestUtil.h"
#include "player/model/commands/Jump.h"

namespace Corvanta::Tests {
namespace {

using Player::ResourceBuffer;
using Player::ResourceProvider;
using Player::Drama::DramaData;
using Player::Drama::DramaDataLoader;
using Player::Drama::Scene2DData;

// Hands out its files in arrays longer than the file (garbage after it) and counts disposals.
class PaddedProvider : public ResourceProvider {
 public:
  // Path to content. A path absent here is a miss: null in the bytes form, a default buffer in the
  // buffer form.
  std::map<std::string, base::Bytes> files;
  int disposed = 0;
  // Filled by both the disposer and a test's own callback, so the order of the two can be
  // compared.
  std::vector<std::string> events;

  void LoadDataImplementation(const std::string& path, BytesCallback callback) override {
    auto it = files.find(path);
    callback(it == files.end() ? std::nullopt : std::optional<base::Bytes>(it->second));
  }
  // The pointer handed out leads into padded_, which the next load reassigns, so one buffer must
  // be finished with before another is asked for.
  void LoadDataImplementation(const std::string& path, BufferCallback callback) override {
    auto it = files.find(path);
    if (it == files.end()) return callback(ResourceBuffer());
    padded_ = it->second;
    padded_.insert(padded_.end(), {0xDE, 0xAD, 0xBE, 0xEF});
    // A 100-byte file goes out with length 104 and size 100; a reader that trusts the length runs
    // into the four garbage bytes.
    callback(ResourceBuffer(padded_.data(), padded_.size(), static_cast<int>(it->second.size()),
                            [this] {
                              ++disposed;
                              events.push_back("dispose");
                            }));
  }

 private:
  base::Bytes padded_;
};

class DramaLoader : public ::testing::Test {
 protected:
  void SetUp() override {
    provider_ = std::make_shared<PaddedProvider>();
    provider_->files["c1/chapter.bin"] = ReadFixture("chapter_zlib.tbsd");
    provider_->files["c1/scene.bin"] = ReadFixture("legacy_scene.tbsd");
    provider_->files["drama.bin"] = ReadFixture("legacy_drama.tbsd");
    provider_->files["broken.bin"] = ReadFixture("truncated.tbsd");
    ResourceProvider::SetProvider(provider_);
  }
  // The provider is shared by the whole process, so it is removed again before another test can
  // inherit it.
  void TearDown() override { ResourceProvider::ResetProvider(); }
  std::shared_ptr<PaddedProvider> provider_;
};

TEST_F(DramaLoader, DramaLoader_PathForms) {
  int calls = 0;
  DramaDataLoader::LoadChapter("c1/chapter.bin", [&](std::shared_ptr<Player::Chapter> c) {
    ++calls;
    provider_->events.push_back("callback");
    // A failing ASSERT leaves only this lambda. The call was counted and logged before it, so the
    // checks after the load still hold.
    ASSERT_TRUE(c && c->states);
    EXPECT_EQ(c->id, "c1");
    EXPECT_EQ(c->states->size(), 2u);
  });
  EXPECT_EQ(calls, 1);
  // The buffer is gone before the callback runs, so a loaded chapter must not depend on the
  // provider's bytes.
  EXPECT_EQ(provider_->events, (std::vector<std::string>{"dispose", "callback"}));

  DramaDataLoader::LoadScene2DData("c1/scene.bin", [&](std::shared_ptr<Scene2DData> s) {
    ++calls;
    ASSERT_TRUE(s);
    EXPECT_EQ(s->width, 1080);
    EXPECT_EQ(s->height, 1920);
  });
  DramaDataLoader::ReadBin<std::shared_ptr<DramaData>>(
      "drama.bin",
      [&](std::shared_ptr<DramaData> d) {
        ++calls;
        ASSERT_TRUE(d);
        EXPECT_EQ(d->orientation, DramaData::Orientation::Landscape);
      },
      &DramaDataLoader::ChapterTypeFactory);
  EXPECT_EQ(calls, 3);
  // Three loads of existing files, so three disposals: each array goes back once.
  EXPECT_EQ(provider_->disposed, 3);
}

TEST_F(DramaLoader, DramaLoader_FailuresCallBackWithNull) {
  base::LogCapture log;
  int nulls = 0;
  // Adds 1 only when called with null, so the total also falls short if a callback is skipped.
  auto chapter = [&](std::shared_ptr<Player::Chapter> c) { nulls += c == nullptr; };
  DramaDataLoader::LoadChapter("missing.bin", chapter);
  DramaDataLoader::LoadChapter("broken.bin", chapter);
  DramaDataLoader::LoadChapter("c1/scene.bin", chapter);  // another root type
  DramaDataLoader::LoadChapter("", chapter);
  DramaDataLoader::LoadScene2DData("c1/chapter.bin", [&](std::shared_ptr<Scene2DData> s) { nulls += s == nullptr; });
  // Without the legacy names the drama's classes are unknown: null.
  DramaDataLoader::ReadBin<std::shared_ptr<DramaData>>(
      "drama.bin", [&](std::shared_ptr<DramaData> d) { nulls += d == nullptr; });
  DramaDataLoader::ReadBin<std::shared_ptr<DramaData>>(
      "broken.bin", [&](std::shared_ptr<DramaData> d) { nulls += d == nullptr; });
  // The fixture still holds provider_, but the loader can no longer reach it. TearDown then resets
  // a second time.
  ResourceProvider::ResetProvider();
  DramaDataLoader::LoadChapter("c1/chapter.bin", chapter);  // no provider at all
  // Four chapter loads, one scene, two ReadBin calls and the load without a provider make 8.
  EXPECT_EQ(nulls, 8);
  // A lower bound: each failure is expected to warn, and some may warn more than once.
  EXPECT_GE(log.Count(base::LogLevel::Warning, "DramaDataLoader"), 8);
  EXPECT_TRUE(log.Contains("missing.bin"));
}

TEST_F(DramaLoader, DramaLoader_FromADirectory) {
  // Replaces the padded provider from SetUp, so the path below is relative to the fixture folder.
  ResourceProvider::SetProvider(std::make_shared<Player::DirectoryResourceProvider>(
      std::string(CORVANTA_SOURCE_DIR) + "/tests/fixtures/tbsd"));
  std::shared_ptr<Player::Chapter> got;
  DramaDataLoader::LoadChapter("mixed_commands.tbsd", [&](std::shared_ptr<Player::Chapter> c) { got = c; });
  ASSERT_TRUE(got && got->states);
  EXPECT_EQ((*got->states)[0]->commands->size(), 4u);
}

}  // namespace
}  // namespace Corvanta::Tests
