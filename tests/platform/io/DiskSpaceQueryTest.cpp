/*
 * Points the data folder at a path that does not exist yet and checks that the space query still
 * reports the free megabytes of the disk around it, without creating the folder.
 */
#include "platform/io/DiskSpaceQuery.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/io/FileSystem.h"

TEST(Disk_SpaceQuery, FreeMegabytesOfTheDataFolderEvenBeforeItExists) {
  // A writable array, because mkdtemp puts the real name in place of the X characters.
  char tmpl[] = "/tmp/corvanta-disk-XXXXXX";
  const std::string root = mkdtemp(tmpl);
  platform::AppFolders folders = platform::GetAppFolders();
  folders.persistentData = root + "/not/made/yet";
  platform::SetAppFolders(folders);
  const std::int32_t free = platform::DiskSpaceQuery::GetAvailableSpace(true);
  const std::int64_t expected = platform::FreeDiskSpaceMb(root);
  ASSERT_GE(expected, 0);
  EXPECT_GE(free, 0);
  EXPECT_NEAR(free, expected, 64);  // other processes write meanwhile
  EXPECT_EQ(platform::DiskSpaceQuery::GetAvailableSpace(false) >= 0, true);
  EXPECT_FALSE(std::filesystem::exists(folders.persistentData));  // asking makes nothing
  platform::ResetAppFolders();
  std::filesystem::remove_all(root);
}
