/*
 * Wraps POSIX and std::filesystem calls for whole-file access, folder handling and the app's
 * folder paths. Both public writers go through WriteAtomic, which fills a temporary file beside
 * the target, flushes it and renames it into place. The app folders are worked out from the
 * environment on first request and then kept in one process-wide state until they are set or
 * reset.
 */
#include "platform/io/FileSystem.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include "base/Log.h"
#include "platform/io/FileSystemTestHooks.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string ErrnoText(int err) { return std::strerror(err); }

// Unset and empty variables both give an empty string, so callers have one case to test.
std::string EnvPath(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : std::string();
}

// Tries HOME, then the user database entry for the real user id, then falls back to /tmp.
std::string HomeFolder() {
  std::string home = EnvPath("HOME");
  if (!home.empty()) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

// XDG base folders must be absolute; relative values are ignored as the XDG rules say.
std::string XdgFolder(const char* var, const char* fallbackUnderHome) {
  std::string v = EnvPath(var);
  if (!v.empty() && v[0] == '/') return v;
  return HomeFolder() + "/" + fallbackUnderHome;
}

// The link names the running binary, so the result does not depend on the working directory unless
// the link cannot be read.
std::string ExecutableFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : exe.parent_path().string();
}

// An override is used as it stands, while an XDG base gets a suffix: CORVANTA_DATA_DIR=/data gives
// /data, but XDG_DATA_HOME=/data gives /data/corvanta.
AppFolders DefaultFolders() {
  AppFolders f;
  f.persistentData = EnvPath("CORVANTA_DATA_DIR");
  if (f.persistentData.empty()) f.persistentData = XdgFolder("XDG_DATA_HOME", ".local/share") + "/corvanta";
  f.temporaryCache = EnvPath("CORVANTA_CACHE_DIR");
  if (f.temporaryCache.empty()) f.temporaryCache = XdgFolder("XDG_CACHE_HOME", ".cache") + "/corvanta";
  f.readOnlyData = EnvPath("CORVANTA_READONLY_DIR");
  if (f.readOnlyData.empty()) f.readOnlyData = ExecutableFolder() + "/../share/corvanta";
  return f;
}

struct FolderState {
  bool set = false;
  AppFolders folders;
};

// A function-local static is built on first use, so static initializers in other source files can
// call this too.
FolderState& Folders() {
  static FolderState state;
  return state;
}

std::function<void(const std::string&, AtomicWriteStage)>& WriteHook() {
  static std::function<void(const std::string&, AtomicWriteStage)> hook;
  return hook;
}

// "a.txt" gives ".", "/a.txt" gives "/" and "/d/a.txt" gives "/d".
std::string ParentOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// write may accept fewer bytes than asked, so the loop goes on from done, and an interrupted call
// is repeated. On false, errno still holds the cause for the caller's message.
bool WriteFully(int fd, base::ByteSpan data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteAtomic(const std::string& path, base::ByteSpan data, mode_t mode, bool exactMode) {
  if (path.empty()) {
    base::LogError("WriteAllBytesAtomic: empty path");
    return false;
  }
  const std::string parent = ParentOf(path);
  if (!MakeDirectories(parent)) return false;
  // Kept in the target's folder because rename cannot cross file systems. The name is fixed, so
  // two writers of the same path at once would share it.
  const std::string tmp = path + ".tmp";
  // A left-over temporary file from a crash is replaced; O_NOFOLLOW keeps a planted link from
  // redirecting the write.
  ::unlink(tmp.c_str());
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode);
  if (fd < 0) {
    base::LogError("WriteAllBytesAtomic: cannot create " + tmp + ": " + ErrnoText(errno));
    return false;
  }
  bool ok = true;
  std::string failure;
  // The umask reduces the mode given to open; fchmod sets the exact bits before any data is
  // written. With umask 0200, for example, 0600 would otherwise become 0400.
  if (exactMode && ::fchmod(fd, mode) != 0) {
    ok = false;
    failure = "cannot set the mode: " + ErrnoText(errno);
  }
  if (ok && !WriteFully(fd, data)) {
    ok = false;
    failure = "write failed: " + ErrnoText(errno);
  }
  if (ok) {
    if (auto& hook = WriteHook()) hook(path, AtomicWriteStage::AfterTemporaryWrite);
  }
  // The data must reach storage before the rename; otherwise a crash could leave the new name on
  // incomplete content.
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    failure = "flush failed: " + ErrnoText(errno);
  }
  // close runs even after a failure, so the descriptor is released; its own error counts only when
  // nothing failed earlier, which keeps the first cause in the log.
  if (::close(fd) != 0 && ok) {
    ok = false;
    failure = "close failed: " + ErrnoText(errno);
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    base::LogError("WriteAllBytesAtomic: " + path + ": " + failure);
    return false;
  }
  if (auto& hook = WriteHook()) hook(path, AtomicWriteStage::AfterFlush);
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    // Saved first because unlink may overwrite errno.
    const int err = errno;
    ::unlink(tmp.c_str());
    base::LogError("WriteAllBytesAtomic: cannot rename onto " + path + ": " + ErrnoText(err));
    return false;
  }
  if (auto& hook = WriteHook()) hook(path, AtomicWriteStage::AfterRename);
  // Make the rename itself durable.
  const int dir = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The new file is already in place here, so a failure to open or flush the folder does not
  // change the result.
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace

void SetAtomicWriteHookForTests(std::function<void(const std::string& path, AtomicWriteStage stage)> hook) {
  WriteHook() = std::move(hook);
}

const AppFolders& GetAppFolders() {
  FolderState& s = Folders();
  if (!s.set) {
    s.folders = DefaultFolders();
    s.set = true;
  }
  // The reference points into the shared state, so a later SetAppFolders changes what its holder
  // sees.
  return s.folders;
}

void SetAppFolders(AppFolders folders) {
  Folders().folders = std::move(folders);
  Folders().set = true;
}

// Clears only the flag; the old paths stay in place until the next GetAppFolders recomputes them
// from the environment.
void ResetAppFolders() { Folders().set = false; }

std::optional<base::Bytes> ReadAllBytes(const std::string& path) {
  // Opened without blocking, so that a named pipe or a device is refused below instead of
  // waiting for a writer; a regular file reads the same either way.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int err = errno;
    // Absence is an ordinary answer for callers, so it is logged at debug level, unlike other open
    // errors.
    if (err == ENOENT) {
      base::LogDebug("ReadAllBytes: no file " + path);
    } else {
      base::LogError("ReadAllBytes: cannot open " + path + ": " + ErrnoText(err));
    }
    return std::nullopt;
  }
  struct stat st {};
  // Asks about the open descriptor, not the path, so the check applies to the very file that is
  // read below.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    base::LogError("ReadAllBytes: not a regular file: " + path);
    return std::nullopt;
  }
  base::Bytes out;
  // The size is only a hint for the allocation. The loop reads until end of file, so a file that
  // grows meanwhile, or reports size 0 as those in /proc do, still yields its content.
  out.reserve(static_cast<std::size_t>(st.st_size));
  std::uint8_t buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      base::LogError("ReadAllBytes: read failed for " + path + ": " + ErrnoText(err));
      return std::nullopt;
    }
    if (n == 0) break;
    out.insert(out.end(), buf, buf + n);
  }
  ::close(fd);
  return out;
}

bool WriteAllBytesAtomic(const std::string& path, base::ByteSpan data) {
  return WriteAtomic(path, data, 0666, false);  // the umask decides
}

bool WriteAllBytesAtomicPrivate(const std::string& path, base::ByteSpan data) {
  return WriteAtomic(path, data, 0600, true);
}

bool RenameOver(const std::string& from, const std::string& to) {
  // rename does not copy, so both paths must be on the same file system.
  if (::rename(from.c_str(), to.c_str()) != 0) {
    base::LogError("RenameOver: " + from + " -> " + to + ": " + ErrnoText(errno));
    return false;
  }
  return true;
}

bool DeleteFile(const std::string& path) {
  if (::unlink(path.c_str()) == 0) return true;
  if (errno != ENOENT) base::LogError("DeleteFile: " + path + ": " + ErrnoText(errno));
  return false;
}

bool FileExists(const std::string& path) {
  // stat follows links: a link to a regular file counts as one, and a dangling link does not.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeDirectories(const std::string& path) {
  if (path.empty()) return false;
  if (DirectoryExists(path)) return true;
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec || !DirectoryExists(path)) {
    base::LogError("MakeDirectories: " + path + ": " + (ec ? ec.message() : "not a folder"));
    return false;
  }
  return true;
}

bool DeleteDirectoryRecursive(const std::string& path) {
  std::error_code ec;
  if (!DirectoryExists(path)) return false;
  // remove_all does not follow symbolic links: a link inside removes only the link.
  fs::remove_all(path, ec);
  if (ec) {
    base::LogError("DeleteDirectoryRecursive: " + path + ": " + ec.message());
    return false;
  }
  return true;
}

std::vector<std::string> ListFilesRecursive(const std::string& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  if (!DirectoryExists(dir)) return out;
  // Trailing slashes are dropped so that joined paths get a single separator: "/d//" becomes "/d",
  // while "/" stays.
  std::string base = dir;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  fs::recursive_directory_iterator it(base, fs::directory_options::skip_permission_denied, ec);
  if (ec) {
    base::LogError("ListFilesRecursive: " + dir + ": " + ec.message());
    return out;
  }
  for (const fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
    if (ec) {
      base::LogError("ListFilesRecursive: " + dir + ": " + ec.message());
      break;
    }
    std::error_code sec;
    // The separate error code lets one unreadable entry be skipped while the walk goes on. The
    // check follows links, so a link to a regular file is listed, but linked folders are not
    // entered.
    if (!it->is_regular_file(sec)) continue;
    // Lexical, so that links in the folder's own path are not resolved away.
    const std::string rel = it->path().lexically_relative(base).generic_string();
    out.push_back(base == "/" ? "/" + rel : base + "/" + rel);
  }
  // Directory order is unspecified; sorting makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

std::optional<std::int64_t> FileSize(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<std::int64_t>(st.st_size);
}

std::int64_t FreeDiskSpaceMb(const std::string& path) {
  struct statvfs s {};
  if (::statvfs(path.c_str(), &s) != 0) return -1;
  // f_bavail counts the blocks open to unprivileged users, in units of f_frsize. Both are widened
  // before multiplying to avoid overflow in a narrower type. 1,000,000 blocks of 4096 bytes give
  // 3906 after rounding down.
  const unsigned long long bytes =
      static_cast<unsigned long long>(s.f_bavail) * static_cast<unsigned long long>(s.f_frsize);
  return static_cast<std::int64_t>(bytes / (1024ull * 1024ull));
}

}  // namespace platform
