// Size bombs: small images written by tools/tbsd.py whose bodies ask the reader for far more
// memory than they hold (one type of 255 members repeated 131,000 times; 8.38 million Jump
// commands; one 60,000-byte pooled string referred to 16 million times). Whatever each read
// gives, the memory it takes stays within a small multiple of the decompressed body, and the
// reader refuses before it spends it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "base/Codecs.h"
#include "player/data/BinarySerializer.h"
#include "player/data/DramaDataLoader.h"
#include "support/PeakMemory.h"
#include "support/TbsdTestUtil.h"
#include "support/TempFolder.h"
#include "player/model/commands/Chapter.h"

namespace Corvanta::Tests {
namespace {

using Player::BinarySerializer;

class TbsdBomb : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() {
    folder_ = new platform::testing::TempFolder();
    const std::string command = "python3 '" + std::string(CORVANTA_SOURCE_DIR) + "/tools/tbsd.py' bombs '" +
                                folder_->path() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  static base::Bytes Image(const std::string& name) {
    std::ifstream in(folder_->path() + "/" + name, std::ios::binary);
    return base::Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static inline platform::testing::TempFolder* folder_ = nullptr;
};

// What a read may add to the process: 12 bodies and a few MB (the budget is 8 bodies plus
// 16 MB, the body itself one more). Sanitizer builds pay for redzones and keep freed memory in
// quarantine, so they get three times as much.
double AllowedMb(double bodyMb) { return (12.0 * bodyMb + 24.0) * (kUnderAddressSanitizer ? 3.0 : 1.0); }

TEST_P(TbsdBomb, Tbsd_Bomb_PeakMemoryStaysWithinAMultipleOfTheBody) {
  Player::Drama::DramaDataLoader::RegisterTypes();
  const base::Bytes image = Image(GetParam());
  ASSERT_GT(image.size(), 1000u);
  const auto body = base::Inflate(base::ByteSpan(image).subspan(14), base::DeflateFormat::Zlib, 1u << 26);
  ASSERT_TRUE(body);
  const double bodyMb = static_cast<double>(body->size()) / (1024.0 * 1024.0);
  ASSERT_GT(bodyMb, 30.0);
  ASSERT_LE(body->size(), BinarySerializer::kMaxBodySize);

  {  // The untyped reading (what tbsd-dump does).
    Reports r;
    PeakMemory peak;
    const auto untyped = BinarySerializer::Deserialize(image);
    EXPECT_LT(peak.RiseMb(), AllowedMb(bodyMb)) << "body " << bodyMb << " MB";
    ASSERT_FALSE(untyped.ok());
    EXPECT_NE(untyped.error().find("beyond its read budget"), std::string::npos) << untyped.error();
  }
  {  // The chapter loader, and a typed list of strings.
    Reports r;
    PeakMemory peak;
    const auto chapter = Player::Drama::DramaDataLoader::LoadChapter(image);
    const auto strings = ReadAs<base::NullableList<base::NullableString>>(image);
    EXPECT_LT(peak.RiseMb(), AllowedMb(bodyMb)) << "body " << bodyMb << " MB";
    EXPECT_FALSE(chapter && chapter->states && !chapter->states->empty() && (*chapter->states)[0]->commands &&
                 !(*chapter->states)[0]->commands->empty())
        << "a bomb is never read whole";
  }
}

INSTANTIATE_TEST_SUITE_P(Images, TbsdBomb,
                         ::testing::Values("bomb_wide_objects.tbsd", "bomb_jumps.tbsd", "bomb_pooled_string.tbsd"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           return name.substr(5, name.size() - 10);
                         });

}  // namespace
}  // namespace Corvanta::Tests
