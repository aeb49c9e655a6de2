// Files and folders: whole-file reads and atomic writes (including a writer killed mid-way),
// listing, deletion, sizes, free space and the app folders.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "base/Log.h"
#include "support/Deadline.h"
#include "support/KilledWriter.h"
#include "support/TempFolder.h"
#include "platform/io/FileSystem.h"
#include "platform/io/FileSystemTestHooks.h"

namespace platform {
namespace {

using testing::TempFolder;

// Gives a marker text when the read fails, so a missing file and an empty one compare differently.
std::string ReadText(const std::string& path) {
  auto b = ReadAllBytes(path);
  return b ? std::string(b->begin(), b->end()) : std::string("<none>");
}

bool WriteText(const std::string& path, const std::string& text) {
  return WriteAllBytesAtomic(path, base::AsBytes(text));
}

TEST(FileSystem_Files, WriteReadRenameDeleteAndSizes) {
  TempFolder t;
  const std::string f = t / "a/b/c.txt";
  ASSERT_TRUE(WriteText(f, "hello"));  // parents are made
  EXPECT_EQ(ReadText(f), "hello");
  EXPECT_EQ(FileSize(f), 5);
  EXPECT_FALSE(FileExists(f + ".tmp")) << "no temporary file is left behind";
  ASSERT_TRUE(WriteText(f, ""));
  EXPECT_EQ(ReadText(f), "");
  EXPECT_TRUE(ReadAllBytes(f).has_value()) << "an empty file is not a missing one";

  ASSERT_TRUE(WriteText(t / "other", "new"));
  // The target already exists and is replaced; the source name is gone afterwards.
  EXPECT_TRUE(RenameOver(t / "other", f));
  EXPECT_EQ(ReadText(f), "new");
  EXPECT_FALSE(FileExists(t / "other"));

  EXPECT_TRUE(DeleteFile(f));
  // False the second time, as there is nothing left to delete. The parent folders stay.
  EXPECT_FALSE(DeleteFile(f));
  EXPECT_FALSE(FileExists(f));
  EXPECT_FALSE(FileSize(f).has_value());
  EXPECT_TRUE(DirectoryExists(t / "a/b"));
}

TEST(FileSystem_Files, BadPathsFailCleanlyWithALogLine) {
  TempFolder t;
  base::LogCapture capture;
  EXPECT_FALSE(ReadAllBytes(t / "missing").has_value());
  EXPECT_FALSE(ReadAllBytes(t.path()).has_value());  // a folder
  EXPECT_TRUE(capture.Contains("not a regular file"));
  ASSERT_TRUE(WriteText(t / "file", "x"));
  // "file" is a regular file, so no folder can be made in its place. The write fails and the file
  // keeps its content.
  EXPECT_FALSE(WriteText(t / "file/below", "y"));  // a file in the way of the parent
  EXPECT_FALSE(RenameOver(t / "missing", t / "x"));
  EXPECT_GE(capture.Count(base::LogLevel::Error, ""), 3);
  EXPECT_EQ(ReadText(t / "file"), "x");
}

// A named pipe is not a file: reading one gives null with a log line at once, where a plain
// open would wait for a writer forever.
TEST(FileSystem_Files, NamedPipeIsRefusedWithoutBlocking) {
  TempFolder t;
  ASSERT_EQ(::mkfifo((t / "pipe").c_str(), 0600), 0);
  // Run under a deadline, so an open that blocks fails the test instead of hanging the whole run.
  EXPECT_TRUE(Corvanta::Tests::FinishesWithin(10, [&] {
    base::LogCapture capture;
    return !ReadAllBytes(t / "pipe").has_value() && capture.Contains("not a regular file") &&
           !FileExists(t / "pipe");
  }));
}

TEST(FileSystem_Files, ListingIsRecursiveSortedAndJoinedWithSlash) {
  TempFolder t;
  // Written out of order on purpose, so that the expected list shows sorting and not the order of
  // creation.
  for (const char* rel : {"z.txt", "a/2.bin", "a/1.bin", "a/deep/x", "b/y"})
    ASSERT_TRUE(WriteText(t / rel, rel));
  ASSERT_TRUE(MakeDirectories(t / "empty/folder"));
  // The trailing slash must not be doubled in the joined paths. The empty folder made above does
  // not appear, since only files are listed.
  const auto files = ListFilesRecursive(t.path() + "/");
  EXPECT_EQ(files, (std::vector<std::string>{t / "a/1.bin", t / "a/2.bin", t / "a/deep/x",
                                             t / "b/y", t / "z.txt"}));
  EXPECT_TRUE(ListFilesRecursive(t / "none").empty());

  // Deleting a folder with a link inside removes the link, not what it points to.
  TempFolder outside;
  ASSERT_TRUE(WriteText(outside / "keep", "k"));
  // Following this link while deleting would empty the second folder, so its file is read again
  // afterwards.
  ASSERT_EQ(::symlink(outside.path().c_str(), (t / "a/link").c_str()), 0);
  EXPECT_TRUE(DeleteDirectoryRecursive(t / "a"));
  EXPECT_FALSE(DirectoryExists(t / "a"));
  EXPECT_EQ(ReadText(outside / "keep"), "k");
  EXPECT_FALSE(DeleteDirectoryRecursive(t / "a"));
}

TEST(FileSystem_Files, PrivateWritesAreOwnerOnlyWhateverTheUmask) {
  TempFolder t;
  // With a mask of 0 the system removes no permission bits, so 0600 can only come from the private
  // write itself, while the plain one shows the full 0666. The mask belongs to the whole process
  // and is put back right after the writes.
  const mode_t old = ::umask(0);
  ASSERT_TRUE(WriteAllBytesAtomicPrivate(t / "secret", base::AsBytes("s")));
  ASSERT_TRUE(WriteAllBytesAtomic(t / "plain", base::AsBytes("p")));
  ::umask(old);
  struct stat st {};
  ASSERT_EQ(::stat((t / "secret").c_str(), &st), 0);
  // Masked with 0777, because st_mode also holds the file type.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((t / "plain").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666u);
}

TEST(FileSystem_Files, FreeSpaceIsPositiveOrNegativeWhenUnknown) {
  TempFolder t;
  EXPECT_GT(FreeDiskSpaceMb(t.path()), 0);
  // A negative number stands for "unknown", which keeps it apart from a full disk at 0.
  EXPECT_LT(FreeDiskSpaceMb(t / "does/not/exist"), 0);
}

// The writer process dies between writing the temporary file and renaming it.
TEST(FileSystem_Crash, DeathBeforeRenameKeepsTheOldFile) {
  TempFolder t;
  const std::string f = t / "settings";
  ASSERT_TRUE(WriteText(f, "old value"));
  // The hook is set in the child only, so the parent's later write runs without it.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SetAtomicWriteHookForTests([](const std::string&, AtomicWriteStage stage) {
      // At this stage the new content is in the temporary file, but the rename has not happened.
      // _exit ends the child without running the test program's exit handlers.
      if (stage == AtomicWriteStage::AfterFlush) ::_exit(42);
    });
    // Should not return. If it does, the child leaves with 0 instead of 42 and the parent sees
    // that the hook never ran.
    WriteText(f, "new value that never lands");
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 42) << "the hook ran between write and rename";
  EXPECT_EQ(ReadText(f), "old value");
  // The next write goes through despite the left-over temporary file.
  ASSERT_TRUE(WriteText(f, "next"));
  EXPECT_EQ(ReadText(f), "next");
}

// A writer killed at each stage of an atomic write leaves one of the two complete contents: the
// old one until the rename, the new one from the rename on.
TEST(FileSystem_Crash, KilledWriterNeverLeavesATornFile) {
  TempFolder t;
  const std::string f = t / "big";
  const std::string a(300000, 'a');
  // Shorter than the old content and of another letter, so a cut-off file, a mixture, or an
  // overwrite in place that leaves the old tail matches neither string.
  const std::string b(200000, 'b');
  int roundsWithTheNewContent = 0;
  for (AtomicWriteStage stage : testing::kEveryAtomicWriteStage) {
    SCOPED_TRACE(testing::StageName(stage));
    // Puts the old content back in each round; otherwise a round that landed the new one would
    // hide what the next round did.
    ASSERT_TRUE(WriteText(f, a));
    ASSERT_TRUE(testing::WriteKilledAt(stage, [&] { WriteAllBytesAtomic(f, base::AsBytes(b)); }));
    const std::string got = ReadText(f);
    EXPECT_TRUE(got == a || got == b) << got.size() << " bytes";
    // The rename is the turning point: only the stage after it may show the new content.
    EXPECT_EQ(got == b, stage == AtomicWriteStage::AfterRename);
    if (got == b) ++roundsWithTheNewContent;
  }
  // Makes sure that the stages included one past the rename, so the loop did not pass on old
  // content alone.
  EXPECT_GT(roundsWithTheNewContent, 0);
}

class FileSystem_Folders : public ::testing::Test {
 protected:
  // Environment variables and the app folders belong to the whole process, so both are cleared to
  // keep them from reaching later tests.
  void TearDown() override {
    for (const char* v : {"CORVANTA_DATA_DIR", "CORVANTA_CACHE_DIR", "CORVANTA_READONLY_DIR",
                          "XDG_DATA_HOME", "XDG_CACHE_HOME"})
      ::unsetenv(v);
    ResetAppFolders();
  }
};

TEST_F(FileSystem_Folders, EnvironmentOverridesXdgWhichOverridesHome) {
  ::unsetenv("XDG_DATA_HOME");
  ::unsetenv("XDG_CACHE_HOME");
  ::unsetenv("CORVANTA_DATA_DIR");
  ::unsetenv("CORVANTA_CACHE_DIR");
  // The environment is read again after a reset, so each change to the variables below is followed
  // by one before the folders are checked.
  ResetAppFolders();
  // getenv gives null for an unset variable, and a std::string must not be built from null.
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  if (!home.empty()) {
    EXPECT_EQ(GetAppFolders().persistentData, home + "/.local/share/corvanta");
    EXPECT_EQ(GetAppFolders().temporaryCache, home + "/.cache/corvanta");
  }
  ::setenv("XDG_DATA_HOME", "/xdg/data", 1);
  ::setenv("XDG_CACHE_HOME", "relative/is/ignored", 1);
  ResetAppFolders();
  EXPECT_EQ(GetAppFolders().persistentData, "/xdg/data/corvanta");
  if (!home.empty()) {
    // The relative cache path is passed over, so the cache folder falls back to the one below the
    // home folder, while the absolute data path is used.
    EXPECT_EQ(GetAppFolders().temporaryCache, home + "/.cache/corvanta");
  }
  ::setenv("CORVANTA_DATA_DIR", "/own/data", 1);
  ::setenv("CORVANTA_CACHE_DIR", "/own/cache", 1);
  ::setenv("CORVANTA_READONLY_DIR", "/own/ro", 1);
  ResetAppFolders();
  // The app's own variables are taken as they stand, while a folder name is appended to the XDG
  // ones.
  EXPECT_EQ(GetAppFolders().persistentData, "/own/data");
  EXPECT_EQ(GetAppFolders().temporaryCache, "/own/cache");
  EXPECT_EQ(GetAppFolders().readOnlyData, "/own/ro");
  // Folders set in code win over the environment, whose variables are still set here.
  SetAppFolders({"/t/p", "/t/r", "/t/c"});
  EXPECT_EQ(GetAppFolders().persistentData, "/t/p");
}

}  // namespace
}  // namespace platform
