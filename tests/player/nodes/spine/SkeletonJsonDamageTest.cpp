// Damaged skeleton text gives no data and one error line; it never crashes.
#include "player/nodes/spine/SkeletonJson.h"

#include <gtest/gtest.h>

#include <regex>

#include "base/Log.h"
#include "player/nodes/spine/SpineTestRig.h"

using namespace Corvanta::Player::Spine;
using testing_spine::SpineFixture;
using testing_spine::StickAtlas;

namespace {

// Only the first match is replaced, so the search text must be unique or its first occurrence must
// be the one meant. A fixture that no longer holds the text fails the test here; otherwise the
// case would quietly read undamaged data. The npos check is still needed because EXPECT_NE does
// not stop the function and std::string::replace throws on a position past the end.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(SpineJson, DamagedDataGivesALogLineAndNothing) {
  const std::string good = SpineFixture("stick.json");
  // The untouched fixture has to read first, or every damaged copy could be refused for a reason
  // that has nothing to do with its damage.
  ASSERT_TRUE(SkeletonJson::Read(good, {StickAtlas()}));
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  };
  // The brackets balance, so the 200 levels of nesting are the only thing wrong with this text.
  std::string deep = std::string(200, '[') + std::string(200, ']');
  const Case cases[] = {
      {"truncated", good.substr(0, good.size() / 2), "bad JSON"},
      {"not an object", "[1, 2]", "expected an object"},
      {"wrong type", Replace(good, "\"y\": 10 }", "\"y\": \"ten\" }"), "bones[1].y: expected a number"},
      {"bone cycle", Replace(good, "{ \"name\": \"root\" }", "{ \"name\": \"root\", \"parent\": \"hand\" }"),
       "is not an earlier bone"},
      {"mesh index out of range", Replace(good, "[ 0, 1, 2, 2, 3, 0 ]", "[ 0, 1, 2, 2, 3, 9 ]"),
       "vertex index out of range"},
      {"huge bone count", Replace(good, "[ 1, 1, -5, -5, 1,", "[ 1000000000, 1, -5, -5, 1,"), "runs past the end"},
      {"bone index out of range", Replace(good, "[ 1, 1, -5, -5, 1,", "[ 1, 99, -5, -5, 1,"),
       "bone index out of range"},
      {"deform past the mesh", Replace(good, "\"offset\": 2,", "\"offset\": 2000000000,"), "run past the mesh"},
      {"draw order out of range", Replace(good, "\"offset\": 1 }", "\"offset\": 7 }"), "offset out of range"},
      {"unknown slot bone", Replace(good, "\"bone\": \"hip\"", "\"bone\": \"spine\""), "unknown bone"},
      {"keys out of order", Replace(good, "{ \"time\": 2, \"value\": 0 }", "{ \"time\": 0.5, \"value\": 0 }"),
       "out of time order"},
      {"missing region", Replace(good, "\"name\": \"head2\", \"x\": 5", "\"name\": \"nose\", \"x\": 5"),
       "is not in the atlas"},
      {"old version", Replace(good, "4.2.11", "3.7.94"), "is not read"},
      {"huge number", Replace(good, "\"length\": 20", "\"length\": 1e300"), "out of range"},
      {"too deep", Replace(good, "\"hash\": \"stick\"", "\"hash\": " + deep), "nesting deeper"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case keeps the count of one below from including lines of earlier
    // cases.
    base::LogCapture log;
    EXPECT_FALSE(SkeletonJson::Read(c.text, {StickAtlas()}));
    EXPECT_EQ(log.Count(base::LogLevel::Error, "Spine skeleton"), 1) << log.All();
    EXPECT_TRUE(log.Contains(c.message)) << log.All();
  }
}

TEST(SpineJson, DepthLimitLetsOrdinaryNestingThrough) {
  // An unknown member nested just under the limit is read (and ignored).
  std::string nested = std::string(SkeletonJson::kMaxDepth - 2, '[') + std::string(SkeletonJson::kMaxDepth - 2, ']');
  // The root object takes one level itself, so kMaxDepth - 2 arrays inside it reach level
  // kMaxDepth - 1.
  std::string text = R"({"skeleton":{"spine":"4.2.00"},"extra":)" + nested + "}";
  base::LogCapture log;
  EXPECT_TRUE(SkeletonJson::Read(text, {}));
  EXPECT_EQ(log.Count(base::LogLevel::Error, ""), 0) << log.All();
}

TEST(SpineJson, UnsupportedFeaturesAreSkippedWithAWarning) {
  const char* text = R"({"skeleton":{"spine":"4.2.00"},"bones":[{"name":"root"}],
    "slots":[{"name":"s","bone":"root","blend":"additive"}],
    "path":[{"name":"p"}],"physics":[{"name":"q"}],"events":{"e":{}},
    "skins":[{"name":"default","attachments":{"s":{"box":{"type":"boundingbox","vertexCount":0,"vertices":[]},
      "clip":{"type":"clipping"},"pt":{"type":"point"}}}}],
    "animations":{"x":{"events":[{"name":"e"}],"ik":{}}}})";
  base::LogCapture log;
  auto data = SkeletonJson::Read(text, {});
  ASSERT_TRUE(data);
  // Each kind warns once, however often it appears: events are both declared at the top and keyed
  // in animation "x", yet one line is expected.
  for (const char* what : {"path constraints", "physics constraints", "events", "boundingbox attachments",
                           "clipping attachments", "point attachments", "blend modes", "ik constraint timelines"}) {
    EXPECT_EQ(log.Count(base::LogLevel::Warning, what), 1) << what << "\n" << log.All();
  }
  // Either form of nothing will do: no entry for the slot, or an entry with no attachments. The
  // empty() test comes first because begin() of an empty container must not be dereferenced.
  EXPECT_TRUE(data->defaultSkin->attachments.empty() || data->defaultSkin->attachments.begin()->second.empty());
}

}  // namespace
