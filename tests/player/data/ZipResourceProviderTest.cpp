/*
 * Runs every ZipResourceProvider check twice, once on an archive opened by path and once on the
 * same bytes held in memory, so both constructors must behave alike. The test parameter picks the
 * constructor, and entries are read as text through ResourceProvider::LoadData. A missing entry
 * gives null without an error, while a damaged archive or entry gives null and logs one, so most
 * tests capture the log next to the result.
 */
#include "player/data/ZipResourceProvider.h"

#include <gtest/gtest.h>

#include "base/Log.h"
#include "support/PeakMemory.h"
#include "support/TestProviders.h"

using Corvanta::Player::ResourceProvider;
using Corvanta::Player::ZipResourceProvider;
using testing_data::AssetFixture;
using testing_data::ReadFile;

namespace {

enum class Source { Path, Memory };

// A bad archive still yields a provider here; IsOpen() tells whether it could be read.
std::shared_ptr<ZipResourceProvider> Open(Source source, const std::string& fixture) {
  const std::string path = AssetFixture("zip/" + fixture);
  return source == Source::Path ? std::make_shared<ZipResourceProvider>(path)
                                : std::make_shared<ZipResourceProvider>(ReadFile(path));
}

std::optional<std::string> LoadString(const std::shared_ptr<ResourceProvider>& p,
                                      const std::string& path) {
  // Starts as a text, not as null, so a callback that never ran cannot pass for a null answer. The
  // value is returned right after the call, so the callback has to run before LoadData returns.
  std::optional<std::string> out = "unset";
  ResourceProvider::LoadData(p, path, [&](std::optional<base::Bytes> b) {
    out = b ? std::optional<std::string>(std::string(b->begin(), b->end())) : std::nullopt;
  });
  return out;
}

}  // namespace

class Zip_Provider : public testing::TestWithParam<Source> {};

TEST_P(Zip_Provider, FindsEntriesWithoutRegardToCase) {
  base::LogCapture log;
  auto zip = Open(GetParam(), "mixed.zip");
  ASSERT_TRUE(zip->IsOpen());
  struct Case {
    const char* path;
    // Null means no such file; an empty file gives "" instead, as empty.bin shows.
    std::optional<std::string> content;
  } cases[] = {
      // "Images/A.PNG" comes first in the archive; "images/a.png" after it loses.
      {"images/a.png", "first upper-case entry"},
      {"IMAGES/A.PNG", "first upper-case entry"},
      {"Images/a.Png", "first upper-case entry"},
      {"sounds/hit.wav", std::string(10 * 12, ' ')},
      {"\xC3\xA4rger/stra\xC3\x9F" "e.txt", "gr\xC3\xBC\xC3\x9F" "e"},
      {"\xC3\x84RGER/STRA\xC3\x9F" "E.TXT", "gr\xC3\xBC\xC3\x9F" "e"},
      {"readme.txt", "read me"},
      {"empty.bin", ""},
      {"images/", std::nullopt},  // directory entries are not files
      {"images", std::nullopt},
      {"missing.txt", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<std::string> got = LoadString(zip, c.path);
    // The table value for this row only has the right length, 120 characters. The real content,
    // ten times the 12 characters of "stored sound", is built here.
    if (c.path == std::string("sounds/hit.wav")) {
      std::string stored;
      for (int i = 0; i < 10; ++i) stored += "stored sound";
      EXPECT_EQ(got, stored);
    } else {
      EXPECT_EQ(got, c.content) << c.path;
    }
  }
  EXPECT_EQ(log.Count(base::LogLevel::Error, ""), 0) << log.All();
  // No listing and no local paths.
  EXPECT_FALSE(ResourceProvider::List(zip, "", [](base::NullableList<std::string>) {}, false));
  EXPECT_FALSE(ResourceProvider::TryGetLocalPath(zip, "readme.txt").ok);
}

TEST_P(Zip_Provider, CorruptArchiveIsLoggedOnceThenAnswersNull) {
  // Capturing starts before the archive is opened, because opening is what logs the error; the
  // three loads after it must add nothing.
  base::LogCapture log;
  auto zip = Open(GetParam(), "corrupt.zip");
  EXPECT_FALSE(zip->IsOpen());
  for (const char* path : {"a", "readme.txt", "x/y"}) EXPECT_EQ(LoadString(zip, path), std::nullopt);
  ASSERT_EQ(log.Lines().size(), 1u) << log.All();
  const std::string expected =
      GetParam() == Source::Path
          ? "Unable to read zip file " + AssetFixture("zip/corrupt.zip") + " error: "
          : std::string("Unable to read zip, error: ");
  EXPECT_EQ(log.Lines()[0].level, base::LogLevel::Error);
  // rfind with position 0 matches only at the start of the text, so this is a prefix test.
  EXPECT_EQ(log.Lines()[0].text.rfind(expected, 0), 0u) << log.Lines()[0].text;
  EXPECT_GT(log.Lines()[0].text.size(), expected.size());  // the reason follows
}

TEST_P(Zip_Provider, DamagedEntriesGiveNull) {
  {
    base::LogCapture log;
    auto zip = Open(GetParam(), "badcrc.zip");
    EXPECT_EQ(LoadString(zip, "data.txt"), std::nullopt);
    EXPECT_EQ(log.Count(base::LogLevel::Error, "Unable to read zip entry data.txt"), 1) << log.All();
  }
  {
    // A declared size of 3 GiB is refused before anything is allocated; the rest reads.
    base::LogCapture log;
    auto zip = Open(GetParam(), "oversize.zip");
    EXPECT_EQ(LoadString(zip, "huge.bin"), std::nullopt);
    EXPECT_EQ(log.Count(base::LogLevel::Error, "more than the limit"), 1) << log.All();
    // One refused entry leaves the provider usable for the others.
    EXPECT_EQ(LoadString(zip, "small.txt"), "ok");
  }
}

// An entry of 100 deflated bytes that declares 500 MB: the read fails as the data runs out, and
// the memory it took follows what arrived, not what the header claimed.
TEST_P(Zip_Provider, DeclaredSizeIsNotAllocatedUpFront) {
  auto zip = Open(GetParam(), "declares500mb.zip");
  ASSERT_TRUE(zip->IsOpen());
  base::LogCapture log;
  // Measuring starts once the archive is open, so the memory taken by opening it does not count.
  Corvanta::Tests::PeakMemory peak;
  EXPECT_EQ(LoadString(zip, "liar.bin"), std::nullopt);
  // Far below the declared 500 MB, yet with room for ordinary buffers.
  EXPECT_LT(peak.RiseMb(), 32.0);
  EXPECT_EQ(log.Count(base::LogLevel::Error, "entry shorter than declared"), 1) << log.All();
}

// The names become the test suffixes, so a failure shows which constructor was in use.
INSTANTIATE_TEST_SUITE_P(Sources, Zip_Provider, testing::Values(Source::Path, Source::Memory),
                         [](const testing::TestParamInfo<Source>& info) {
                           return info.param == Source::Path ? "Path" : "Memory";
                         });
