/*
 * Runs UserDataStore against a temporary folder tree and checks what reaches the disk as well as
 * what reads return. A write packs the value behind a 12-byte header, replaces the current file
 * atomically and keeps the previous version as `.backup`. A read falls back to that backup when
 * the current file is missing or damaged, and gives null when neither can be used. Some tests feed
 * it fixtures or damaged bytes, others kill a writer process halfway. The app folders are global
 * state, so each test sets them first and resets them afterwards.
 */
#include "player/data/UserDataStore.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "base/Codecs.h"
#include "base/Log.h"
#include "platform/io/FileSystem.h"
#include "support/KilledWriter.h"
#include "support/PlatformTestSupport.h"
#include "platform/io/FileSystemTestHooks.h"

namespace fs = std::filesystem;
using Corvanta::Player::UserDataStore;

namespace {

// Gives each test its own folder tree, so files and backups of one test can't be found by the
// next.
class UserDataStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetAppFolders({root_ + "/persistent", root_ + "/readonly", root_ + "/cache"}); }
  void TearDown() override { platform::ResetAppFolders(); }
  // Puts a fixture written by tools/make-userdata-fixtures.py in place as `as`.
  void Install(const std::string& fixture, const std::string& as) {
    // copy_file doesn't create folders, and a freshly emptied tree has none.
    fs::create_directories(fs::path(UserDataStore::PathOf(as)).parent_path());
    fs::copy_file(std::string(CORVANTA_SOURCE_DIR) + "/tests/fixtures/userdata/" + fixture,
                  UserDataStore::PathOf(as), fs::copy_options::overwrite_existing);
  }
  // Turns a null read into visible text, so a failed read can't pass for a stored empty string.
  std::string Text(const std::string& name) { return UserDataStore::ReadText(name).value_or("<null>"); }

  // Must stay declared before root_, which is initialised from it; members are built in
  // declaration order.
  platform::testing::TempFolder temp_;
  const std::string root_ = temp_.path();
};

TEST_F(UserDataStoreTest, UserData_ReadsFilesWrittenFromTheLayout) {
  struct Case {
    const char* fixture;
    const char* backup;  // null when none
    // A std::string and not a char pointer, because the padded row expects eight bytes, "abc" and
    // five zeros, and a C string would end after three.
    std::string expected;
  } cases[] = {
      {"hello.dat", nullptr, "Hello, story! こんにちは"},
      {"empty.dat", nullptr, ""},
      {"badcrc.dat", "badcrc.dat.backup", "backup of badcrc"},
      {"truncated.dat", "truncated.dat.backup", "backup of truncated"},
      {"padded.dat", nullptr, std::string("abc\0\0\0\0\0", 8)},
      {"long.dat", "long.dat.backup", "backup of long"},
      {"long.dat", nullptr, "<null>"},
      {"badutf8.dat", nullptr, "a\xEF\xBF\xBD" "b\xEF\xBF\xBD"},
      {"huge.dat", nullptr, "<null>"},
      {"negative.dat", nullptr, "<null>"},
      {"badcrc.dat", nullptr, "<null>"},
  };
  // The tree is wiped for each row because backups would carry over: long.dat is listed with and
  // without one, and the second row must give null, not the first row's "backup of long".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    fs::remove_all(root_ + "/persistent");
    Install(c.fixture, "f.dat");
    if (c.backup) Install(c.backup, "f.dat.backup");
    EXPECT_EQ(Text("f.dat"), c.expected);
  }
}

TEST_F(UserDataStoreTest, UserData_EmptyAndNullValues) {
  EXPECT_TRUE(UserDataStore::WriteBytes("a.dat", base::Bytes{}));
  auto bytes = UserDataStore::ReadBytes("a.dat");
  ASSERT_TRUE(bytes.has_value());
  EXPECT_TRUE(bytes->empty());

  // A null value is stored as an empty one, so after this write the reader can't tell the two
  // apart. A null result from a read therefore means there was no usable file.
  EXPECT_TRUE(UserDataStore::WriteText("t.dat", std::nullopt));
  EXPECT_EQ(UserDataStore::ReadText("t.dat"), std::optional<std::string>(""));
  EXPECT_TRUE(UserDataStore::WriteBytes("n.dat", std::nullopt));
  EXPECT_EQ(UserDataStore::ReadBytes("n.dat"), std::optional<base::Bytes>(base::Bytes{}));

  // A null or empty name is refused on write and gives null on read; it never stands for a default
  // file.
  EXPECT_FALSE(UserDataStore::WriteText("", "x"));
  EXPECT_FALSE(UserDataStore::WriteText(std::nullopt, "x"));
  EXPECT_FALSE(UserDataStore::ReadBytes("").has_value());
  EXPECT_FALSE(UserDataStore::ReadBytes("missing.dat").has_value());
}

// A name from a caller may only name a file inside usrdata/, and never another name's backup:
// each of these is refused with a log line, nothing is written anywhere, and reads give null.
TEST_F(UserDataStoreTest, UserData_NamesThatLeaveTheFolderOrHitABackupAreRefused) {
  ASSERT_TRUE(UserDataStore::WriteText("a.dat", "one"));
  ASSERT_TRUE(UserDataStore::WriteText("a.dat", "two"));  // a.dat.backup now holds "one"
  const std::string persistent = root_ + "/persistent";
  struct Case {
    const char* name;
    const char* why;  // fragment of the log line
  } cases[] = {
      {"../escaped.dat", "'..' segment"},
      {"sub/../../escaped2.dat", "'..' segment"},
      {"..", "'..' segment"},
      {"/tmp/rooted.dat", "rooted"},
      {"sub//x.dat", "empty segment"},
      {"./x.dat", "'.' segment"},
      {"sub/", "empty segment"},
      {"a.dat.backup", "backup"},
      {"sub/b.backup", "backup"},
  };
  // Each row makes one write and one read, and each must log its own refusal, hence the count of
  // 2. The capture is created inside the loop so that counts start from zero for every name.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    base::LogCapture log;
    EXPECT_FALSE(UserDataStore::WriteText(c.name, "evil"));
    EXPECT_FALSE(UserDataStore::ReadBytes(c.name).has_value());
    EXPECT_EQ(log.Count(base::LogLevel::Error, "UserDataStore: refused name"), 2) << log.All();
    EXPECT_EQ(log.Count(c.why), 2) << log.All();
  }
  EXPECT_FALSE(fs::exists(persistent + "/escaped.dat"));
  EXPECT_FALSE(fs::exists(root_ + "/escaped2.dat"));
  // "./x.dat" would land here if the '.' segment were merely normalised away instead of refused.
  EXPECT_FALSE(fs::exists(persistent + "/usrdata/x.dat"));
  // The backup of a.dat is untouched and still recovers it.
  auto backup = UserDataStore::Unpack(*platform::ReadAllBytes(UserDataStore::PathOf("a.dat") + ".backup"));
  ASSERT_TRUE(backup);
  EXPECT_EQ(std::string(backup->begin(), backup->end()), "one");
  // Names with dots and folders that stay inside are fine.
  EXPECT_TRUE(UserDataStore::WriteText("sub/.hidden..dat", "ok"));
  // The check works on whole segments: ".hidden..dat" contains two dots in a row but isn't itself
  // a '..' segment.
  EXPECT_EQ(Text("sub/.hidden..dat"), "ok");
}

// Follows the backup through three writes: the first has nothing to rotate, the second moves "one"
// into the backup, and the third finds a damaged current file and must leave the backup alone.
TEST_F(UserDataStoreTest, UserData_RotatesOnlyFromAValidCurrentFile) {
  const std::string path = UserDataStore::PathOf("dir/sub/s.dat");
  ASSERT_TRUE(UserDataStore::WriteText("dir/sub/s.dat", "one"));
  EXPECT_TRUE(fs::exists(path));
  EXPECT_FALSE(fs::exists(path + ".backup"));

  ASSERT_TRUE(UserDataStore::WriteText("dir/sub/s.dat", "two"));
  EXPECT_EQ(Text("dir/sub/s.dat"), "two");
  auto backup = platform::ReadAllBytes(path + ".backup");
  ASSERT_TRUE(backup);
  auto old = UserDataStore::Unpack(*backup);
  ASSERT_TRUE(old);
  EXPECT_EQ(std::string(old->begin(), old->end()), "one");

  // Damage the current file: the next write must keep the good backup ("one").
  {
    auto bytes = *platform::ReadAllBytes(path);
    // Byte 8 is the lowest byte of the stored checksum, so the lengths still agree and only the
    // checksum comparison can notice the damage.
    bytes[8] ^= 0xFF;
    // Written past the store on purpose: going through WriteText would pack a valid file and
    // rotate again.
    ASSERT_TRUE(platform::WriteAllBytesAtomic(path, bytes));
  }
  EXPECT_EQ(Text("dir/sub/s.dat"), "one");
  ASSERT_TRUE(UserDataStore::WriteText("dir/sub/s.dat", "three"));
  EXPECT_EQ(Text("dir/sub/s.dat"), "three");
  // Had the third write rotated blindly, the damaged "two" would have replaced the last good
  // version.
  auto kept = UserDataStore::Unpack(*platform::ReadAllBytes(path + ".backup"));
  ASSERT_TRUE(kept);
  EXPECT_EQ(std::string(kept->begin(), kept->end()), "one");
}

// Pins the header, three little-endian 32-bit fields: length of the compressed data, length of the
// plain data, CRC-32 of the plain data. Files already on disk depend on it.
TEST_F(UserDataStoreTest, UserData_PackMatchesTheLayout) {
  const std::string text = "layout check";
  base::Bytes packed = UserDataStore::Pack(base::AsBytes(text));
  ASSERT_GE(packed.size(), 12u);
  // Reads four bytes starting at `at`, lowest first. They are widened before shifting because a
  // byte promotes to signed int, where a shift by 24 could reach the sign bit.
  auto le = [&](int at) {
    return static_cast<std::uint32_t>(packed[at]) | (static_cast<std::uint32_t>(packed[at + 1]) << 8) |
           (static_cast<std::uint32_t>(packed[at + 2]) << 16) | (static_cast<std::uint32_t>(packed[at + 3]) << 24);
  };
  EXPECT_EQ(le(0), packed.size() - 12);
  EXPECT_EQ(le(4), text.size());
  EXPECT_EQ(le(8), base::Crc32(base::AsBytes(text)));
  // The data is a bare deflate stream starting right after the header, with no zlib or gzip
  // wrapper.
  auto raw = base::Inflate(base::ByteSpan(packed).subspan(12), base::DeflateFormat::Raw, 1024);
  ASSERT_TRUE(raw);
  EXPECT_EQ(std::string(raw->begin(), raw->end()), text);
}

// A writer killed after the new file's temporary copy is complete but before it is renamed
// into place: the previous version (now the backup) is read, and the next write recovers.
TEST_F(UserDataStoreTest, UserData_KilledBetweenTemporaryWriteAndRename) {
  // With an earlier version there is a backup to fall back to; on the first write of a name there
  // is none, so the read after the kill must be null.
  for (bool firstWrite : {false, true}) {
    SCOPED_TRACE(firstWrite ? "first write of the name" : "second write");
    fs::remove_all(root_ + "/persistent");
    if (!firstWrite) {
      ASSERT_TRUE(UserDataStore::WriteText("save.data", "old"));
    }
    // The child shares the disk but not the memory, so the hook it installs never affects the
    // parent's later writes.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      platform::SetAtomicWriteHookForTests([](const std::string&, platform::AtomicWriteStage stage) {
        // _exit skips destructors and exit handlers, so the child can't delete the parent's
        // temporary folder. Status 9 proves that the hook ended it, since the fall-through below
        // exits with 0.
        if (stage == platform::AtomicWriteStage::AfterFlush) ::_exit(9);
      });
      UserDataStore::WriteText("save.data", "new");
      ::_exit(0);  // not reached: the hook ends the process first
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 9);
    const std::string path = UserDataStore::PathOf("save.data");
    EXPECT_TRUE(fs::exists(path + ".tmp")) << "the temporary copy is left behind";
    EXPECT_EQ(Text("save.data"), firstWrite ? "<null>" : "old");
    // This write meets the leftover `.tmp` file and must replace it without failing.
    ASSERT_TRUE(UserDataStore::WriteText("save.data", "newer"));
    EXPECT_EQ(Text("save.data"), "newer");
  }
}

// A writer killed at each stage of its first atomic write leaves a file (current or backup) that
// reads back whole, the new content once the rename is done.
TEST_F(UserDataStoreTest, UserData_KilledWriterLeavesAReadableFile) {
  // The texts differ in letter and in length, so a cut or mixed file equals neither: 4000 bytes of
  // 'b' would fail both comparisons.
  const std::string oldText(4000, 'a'), newText(4003, 'b');
  int roundsWithTheNewContent = 0;
  for (platform::AtomicWriteStage stage : platform::testing::kEveryAtomicWriteStage) {
    SCOPED_TRACE(platform::testing::StageName(stage));
    // From the second round on, this write also has to succeed over whatever the previous killed
    // writer left behind.
    ASSERT_TRUE(UserDataStore::WriteText("save.data", oldText));
    ASSERT_TRUE(platform::testing::WriteKilledAt(stage, [&] { UserDataStore::WriteText("save.data", newText); }));
    auto text = UserDataStore::ReadText("save.data");
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(*text == oldText || *text == newText) << text->size() << " bytes";
    if (*text == newText) ++roundsWithTheNewContent;
  }
  // Guards the loop itself: without it the test would pass even if the new content never arrived
  // at any stage.
  EXPECT_GT(roundsWithTheNewContent, 0);
}

}  // namespace
