// Stored settings and the credential store: values survive a reopen, a writer dying before the
// rename leaves the old settings readable, damaged files are kept aside, secrets stay private.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "base/Log.h"
#include "support/KilledWriter.h"
#include "support/TempFolder.h"
#include "platform/io/CredentialStore.h"
#include "platform/io/FileSystemTestHooks.h"
#include "platform/io/StoredSettings.h"

namespace platform {
namespace {

// The shared stores are dropped before the base class's teardown, so one test's cached values and
// registered secrets do not reach the next. Tests that go through Shared() and tests that open
// settingsPath() themselves meet at the file on disk, not in memory.
class StoredSettings_File : public testing::FoldersTest {
 protected:
  void TearDown() override {
    StoredSettings::ResetShared();
    CredentialStore::ResetShared();
    base::ForgetSecrets();
    FoldersTest::TearDown();
  }
  std::string settingsPath() { return GetAppFolders().persistentData + "/stored-settings.txt"; }
};

TEST_F(StoredSettings_File, ValuesSurviveReopen) {
  StoredSettings& s = StoredSettings::Shared();
  // Tab, newline and backslash have a meaning in the file's own lines (type, tab, key, tab,
  // value), so they must be escaped on the way out and restored on the way in.
  s.SetString("name", "tab\there\nnew line \\ back");
  // An empty value differs from a missing key. After the reopen the lookup passes "x" as its
  // default and must still get "".
  s.SetString("key with\ttab", "");
  s.SetInt("volume", -7);
  s.SetFloat("speed", 0.1f);
  // The smallest subnormal float would come back as 0 if the text form had too few digits or
  // flushed tiny numbers. 0.1f has no exact binary form and tests ordinary rounding in the same
  // way.
  s.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
  s.SetInt("gone", 1);
  s.DeleteKey("gone");
  ASSERT_TRUE(s.Save());
  // Without this reset the reads below would be answered from memory and would say nothing about
  // the file.
  StoredSettings::ResetShared();

  StoredSettings& r = StoredSettings::Shared();
  EXPECT_EQ(r.GetString("name"), "tab\there\nnew line \\ back");
  EXPECT_TRUE(r.HasKey("key with\ttab"));
  EXPECT_EQ(r.GetString("key with\ttab", "x"), "");
  EXPECT_EQ(r.GetInt("volume"), -7);
  EXPECT_EQ(r.GetFloat("speed"), 0.1f) << "floats read back bit for bit";
  EXPECT_EQ(r.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
  EXPECT_FALSE(r.HasKey("gone"));
}

TEST_F(StoredSettings_File, OneTypePerKeyAndDefaults) {
  StoredSettings s(temp / "s.txt");
  s.SetInt("k", 5);
  // Reading with the wrong type gives the caller's default, not a conversion: the int 5 is not
  // returned as "5" or 5.0. Setting the key again under another type replaces the old entry, so
  // GetInt then falls back to 9.
  EXPECT_EQ(s.GetString("k", "def"), "def");
  EXPECT_EQ(s.GetFloat("k", 2.5f), 2.5f);
  s.SetString("k", "text");
  EXPECT_EQ(s.GetInt("k", 9), 9);
  EXPECT_EQ(s.GetString("k"), "text");
  EXPECT_EQ(s.GetString("missing", "fallback"), "fallback");
  s.DeleteAll();
  EXPECT_FALSE(s.HasKey("k"));
}

TEST_F(StoredSettings_File, UnsavedChangesAreNotOnDisk) {
  // Save is deliberately not called, so the test also shows that dropping the shared instance does
  // not write pending changes.
  StoredSettings::Shared().SetInt("a", 1);
  StoredSettings::ResetShared();
  EXPECT_FALSE(StoredSettings::Shared().HasKey("a"));
}

TEST_F(StoredSettings_File, WriterDyingBeforeRenameLeavesTheOldSettings) {
  {
    StoredSettings s(settingsPath());
    s.SetString("progress", "chapter 3");
    ASSERT_TRUE(s.Save());
  }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The hook is installed after the fork and so exists in the child alone. _exit skips
    // destructors and exit handlers, as a sudden death would. Code 7 shows that the flushed stage
    // was reached; 0 would mean that Save ran to its end.
    SetAtomicWriteHookForTests([](const std::string&, AtomicWriteStage stage) {
      if (stage == AtomicWriteStage::AfterFlush) ::_exit(7);
    });
    StoredSettings s(settingsPath());
    s.SetString("progress", "chapter 4");
    s.Save();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 7);
  base::LogCapture capture;
  StoredSettings reopened(settingsPath());
  EXPECT_EQ(reopened.GetString("progress"), "chapter 3");
  EXPECT_EQ(capture.Count(base::LogLevel::Error, ""), 0) << capture.All();
}

// A writer killed at each stage of saving: every reopen reads one of the two complete versions,
// never an empty or damaged file, and the new one once the rename is done.
TEST_F(StoredSettings_File, KilledWriterLeavesTheOldOrTheNewSettings) {
  // The two texts differ in letter and in length, so a truncated file or a mix of both versions
  // matches neither.
  const std::string oldText(100000, 'o'), newText(150000, 'n');
  int roundsWithTheNewVersion = 0;
  for (AtomicWriteStage stage : testing::kEveryAtomicWriteStage) {
    SCOPED_TRACE(testing::StageName(stage));
    {
      // Each round writes version 1 again, so a version 2 left by an earlier stage cannot be
      // mistaken for this round's result.
      StoredSettings s(settingsPath());
      s.SetString("story", oldText);
      s.SetInt("version", 1);
      ASSERT_TRUE(s.Save());
    }
    ASSERT_TRUE(testing::WriteKilledAt(stage, [&] {
      StoredSettings s(settingsPath());
      s.SetString("story", newText);
      s.SetInt("version", 2);
      s.Save();
    }));
    base::LogCapture capture;
    StoredSettings reopened(settingsPath());
    const int version = reopened.GetInt("version");
    ASSERT_TRUE(version == 1 || version == 2);
    EXPECT_EQ(reopened.GetString("story"), version == 1 ? oldText : newText);
    // Compares two conditions: version 2 must appear after the rename stage, and version 1 at the
    // other stages.
    EXPECT_EQ(version == 2, stage == AtomicWriteStage::AfterRename);
    if (version == 2) ++roundsWithTheNewVersion;
    EXPECT_EQ(capture.Count(base::LogLevel::Error, ""), 0) << capture.All();
    EXPECT_FALSE(FileExists(settingsPath() + ".damaged"));
  }
  // Guards against a loop that passes without a single round reaching the rename.
  EXPECT_GT(roundsWithTheNewVersion, 0);
}

TEST_F(StoredSettings_File, DamagedFileIsKeptAsideAndBadLinesSkipped) {
  // The first line is not the expected header, so the whole file is refused, including the
  // well-formed entry for "a" after it.
  ASSERT_TRUE(WriteAllBytesAtomic(settingsPath(), base::AsBytes("not our header\ns\ta\tb\n")));
  {
    base::LogCapture capture;
    StoredSettings s(settingsPath());
    EXPECT_FALSE(s.HasKey("a"));
    EXPECT_TRUE(capture.Contains("damaged"));
    EXPECT_TRUE(FileExists(settingsPath() + ".damaged"));
  }
  // The header is right this time, so lines are judged one by one. Three are bad: an integer with
  // trailing text (12x), an unknown type letter (q) and a value ending in a lone backslash. The
  // two good lines around them must still load, which gives "skipped 3".
  ASSERT_TRUE(WriteAllBytesAtomic(
      settingsPath(),
      base::AsBytes("corvanta-stored-settings 1\ni\tn\t12x\nq\tx\t1\ns\tok\tyes\\\nf\tf\t1.5\n"
                    "s\tgood\tvalue\n")));
  base::LogCapture capture;
  StoredSettings s(settingsPath());
  EXPECT_EQ(s.GetString("good"), "value");
  EXPECT_EQ(s.GetFloat("f"), 1.5f);
  EXPECT_FALSE(s.HasKey("n"));
  EXPECT_FALSE(s.HasKey("ok"));
  EXPECT_TRUE(capture.Contains("skipped 3"));
}

TEST_F(StoredSettings_File, CredentialsAreOwnerOnlyRedactedAndSurviveReopen) {
  const std::string secret = "p4ssw0rd-Very-Secret";
  // Capturing starts before the first Set, so the check for the secret further down covers the
  // messages of the whole test.
  base::LogCapture capture;
  ASSERT_TRUE(CredentialStore::Shared().Set("device password", secret));
  const std::string file = CredentialStore::Shared().path();
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(FileExists(settingsPath())) << "secrets never go into the stored settings";

  // Clearing both the store and the redaction list means that the "***" seen later can come only
  // from loading the file again.
  CredentialStore::ResetShared();
  base::ForgetSecrets();
  ::chmod(file.c_str(), 0644);
  CredentialStore& r = CredentialStore::Shared();
  EXPECT_EQ(r.Get("device password"), secret);
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "a widened file is narrowed again";
  base::LogInfo("token is " + secret);  // loading registered it for redaction
  EXPECT_FALSE(capture.Contains(secret));
  EXPECT_TRUE(capture.Contains("token is ***"));

  EXPECT_TRUE(r.Delete("device password"));
  EXPECT_FALSE(r.Delete("device password"));
  // No save call precedes this reset, so the key can be gone afterwards only if Delete itself
  // updated the file.
  CredentialStore::ResetShared();
  EXPECT_FALSE(CredentialStore::Shared().Has("device password"));
}

TEST_F(StoredSettings_File, FailedCredentialWriteKeepsThePreviousValue) {
  CredentialStore store(temp / "blocked/credentials");
  // Writing a file below credentials.tmp turns that name into a folder, which blocks the temporary
  // file that the store needs for its atomic write.
  ASSERT_TRUE(WriteAllBytesAtomic(temp / "blocked/credentials.tmp/x", base::AsBytes("")));
  base::LogCapture capture;
  EXPECT_FALSE(store.Set("k", "new-secret-value"));
  // A failed write must not leave the value in memory either, or the running program would see a
  // credential that is lost at the next start.
  EXPECT_FALSE(store.Has("k"));
  EXPECT_FALSE(capture.Contains("new-secret-value"));
}

}  // namespace
}  // namespace platform
