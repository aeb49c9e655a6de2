#pragma once
// The device file system: whole-file reads and writes, folders, listing, free space, and the
// app's folders (persistent data, read-only data, temporary cache).
//
// Folder defaults follow XDG: $XDG_DATA_HOME/corvanta (else ~/.local/share/corvanta) for
// persistent data, $XDG_CACHE_HOME/corvanta (else ~/.cache/corvanta) for the cache, and the
// installed content folder for read-only data. CORVANTA_DATA_DIR, CORVANTA_CACHE_DIR and
// CORVANTA_READONLY_DIR override them; tests set them with SetAppFolders.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Bytes.h"

namespace platform {

struct AppFolders {
  std::string persistentData;
  std::string readOnlyData;
  std::string temporaryCache;
};

const AppFolders& GetAppFolders();
void SetAppFolders(AppFolders folders);
// Back to the environment's defaults.
void ResetAppFolders();

std::optional<base::Bytes> ReadAllBytes(const std::string& path);
// Writes through "<path>.tmp" + flush + rename, so that a crash leaves the old file or the
// new one, never a torn one. Makes missing parent folders. False (and a log line) on failure.
bool WriteAllBytesAtomic(const std::string& path, base::ByteSpan data);
// The same for files only the owner may read and write (mode 0600 from the first byte on;
// secrets).
bool WriteAllBytesAtomicPrivate(const std::string& path, base::ByteSpan data);
// Replaces `to` if it exists.
bool RenameOver(const std::string& from, const std::string& to);
// True when a file was deleted; false (no log) when there was none, false and a log on errors.
bool DeleteFile(const std::string& path);
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
bool MakeDirectories(const std::string& path);
bool DeleteDirectoryRecursive(const std::string& path);
// Regular files under `dir`, recursively, as full paths joined with '/', sorted.
std::vector<std::string> ListFilesRecursive(const std::string& dir);
std::optional<std::int64_t> FileSize(const std::string& path);
// Free space of the file system holding `path`, in megabytes; negative when unknown.
std::int64_t FreeDiskSpaceMb(const std::string& path);

}  // namespace platform
