#include "player/data/DirectoryResourceProvider.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <vector>

#include "base/Log.h"
#include "platform/io/FileSystem.h"

namespace Corvanta::Player {

namespace fs = std::filesystem;

// Arrays handed back through dispose, kept for the next load. Shared with the dispose
// callbacks so that a buffer may outlive its provider.
struct DirectoryResourceProvider::Pool {
  static constexpr std::size_t kKeep = 4;
  struct Array {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t capacity = 0;
  };
  std::vector<Array> free;

  Array Take(std::size_t need) {
    for (std::size_t i = 0; i < free.size(); ++i) {
      if (free[i].capacity >= need) {
        Array a = std::move(free[i]);
        free.erase(free.begin() + static_cast<std::ptrdiff_t>(i));
        return a;
      }
    }
    return {std::unique_ptr<std::uint8_t[]>(new std::uint8_t[std::max<std::size_t>(need, 1)]),
            std::max<std::size_t>(need, 1)};
  }
  void Give(Array a) {
    if (free.size() >= kKeep) free.erase(free.begin());
    free.push_back(std::move(a));
  }
};

namespace {

// Reads a whole regular file into memory from `allocate(size)`; false on any error.
template <class Allocate>
bool ReadWhole(const std::string& path, Allocate allocate, std::size_t* got) {
  // Opened without blocking: a named pipe or a device below the root is refused by the check
  // that follows instead of waiting for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
      static_cast<std::uint64_t>(st.st_size) > INT32_MAX) {
    if (!S_ISDIR(st.st_mode)) base::LogWarning("DirectoryResourceProvider: not a regular file: " + path);
    ::close(fd);
    return false;
  }
  const std::size_t size = static_cast<std::size_t>(st.st_size);
  std::uint8_t* out = allocate(size);
  std::size_t done = 0;
  bool ok = true;
  while (done < size) {
    const ssize_t n = ::read(fd, out + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;  // the file shrank while we read it
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  *got = done;
  return ok;
}

// Whether `real`, a path without links, is `root` or lies below it.
bool IsBelow(const fs::path& real, const fs::path& root) {
  auto r = root.begin();
  auto p = real.begin();
  for (; r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // the empty element after a trailing separator
    if (p == real.end() || *p != *r) return false;
  }
  return true;
}

// The real path of `path` (links resolved; a missing tail kept as written) when it lies below
// `realRoot`, else none.
std::optional<fs::path> RealPathBelow(const fs::path& path, const fs::path& realRoot) {
  std::error_code ec;
  fs::path real = fs::weakly_canonical(path, ec);
  if (ec || !IsBelow(real, realRoot)) return std::nullopt;
  return real;
}

void ProcessDirectory(const fs::path& dir, const fs::path& realRoot, std::size_t cut,
                      std::vector<std::string>& out) {
  std::error_code ec;
  std::vector<fs::path> files, dirs;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    if (it->is_symlink(kind)) {
      if (it->is_directory(kind)) continue;  // no loops through links
      if (!RealPathBelow(it->path(), realRoot)) continue;  // a link out of the root is no file of it
    }
    if (it->is_directory(kind)) {
      dirs.push_back(it->path());
    } else if (it->is_regular_file(kind)) {
      files.push_back(it->path());
    }
  }
  std::sort(files.begin(), files.end());
  std::sort(dirs.begin(), dirs.end());
  for (const fs::path& f : files) out.push_back(f.generic_string().substr(cut));
  for (const fs::path& d : dirs) ProcessDirectory(d, realRoot, cut, out);
}

}  // namespace

DirectoryResourceProvider::DirectoryResourceProvider()
    : DirectoryResourceProvider(platform::GetAppFolders().readOnlyData) {}

DirectoryResourceProvider::DirectoryResourceProvider(std::string path)
    : root_(std::move(path)), pool_(std::make_shared<Pool>()) {}

base::NullableString DirectoryResourceProvider::Resolve(const std::string& path) const {
  if (!IsSafeRelativePath(path)) return std::nullopt;
  std::string full = JoinPath(root_, path);
  // A link below the root may point anywhere: what is served must really lie below the root.
  std::error_code ec;
  const fs::path realRoot = fs::canonical(root_, ec);
  if (ec) return std::nullopt;  // no root, nothing below it
  if (!RealPathBelow(full, realRoot)) {
    base::LogError("Refused resource path \"" + path +
                   "\": it leads outside the provider's root through a link");
    return std::nullopt;
  }
  return full;
}

bool DirectoryResourceProvider::TryGetLocalPath(const std::string& path,
                                                base::NullableString& localPath) {
  localPath.reset();
  base::NullableString full = Resolve(path);
  std::error_code ec;
  if (full && fs::is_regular_file(*full, ec)) localPath = std::move(full);
  return true;
}

void DirectoryResourceProvider::LoadDataImplementation(const std::string& path,
                                                       BytesCallback callback) {
  base::NullableString full = Resolve(path);
  base::Bytes bytes;
  std::size_t got = 0;
  if (!full || !ReadWhole(
                   *full,
                   [&bytes](std::size_t n) {
                     bytes.resize(n);
                     return bytes.data();
                   },
                   &got)) {
    callback(std::nullopt);
    return;
  }
  bytes.resize(got);
  callback(std::move(bytes));
}

void DirectoryResourceProvider::LoadDataImplementation(const std::string& path,
                                                       BufferCallback callback) {
  base::NullableString full = Resolve(path);
  Pool::Array array;
  std::size_t got = 0;
  if (!full || !ReadWhole(
                   *full,
                   [&](std::size_t n) {
                     array = pool_->Take(n);
                     return array.bytes.get();
                   },
                   &got)) {
    if (array.bytes) pool_->Give(std::move(array));
    callback(ResourceBuffer());
    return;
  }
  const std::uint8_t* data = array.bytes.get();
  const std::size_t capacity = array.capacity;
  auto held = std::make_shared<Pool::Array>(std::move(array));
  callback(ResourceBuffer(data, capacity, static_cast<int>(got),
                          [pool = pool_, held] { pool->Give(std::move(*held)); }));
}

bool DirectoryResourceProvider::ListImplementation(const std::string& subPath,
                                                   ListCallback callback) {
  base::NullableString dir = subPath.empty() ? base::NullableString(root_) : Resolve(subPath);
  std::error_code ec;
  if (!dir || !fs::is_directory(*dir, ec)) {
    if (dir) base::LogWarning("Cannot list \"" + *dir + "\": not a directory");
    callback(std::nullopt);
    return false;
  }
  // Cut the listed directory's own path (without trailing separators) off each result, so
  // that each begins with '/'.
  std::string listed = fs::path(*dir).generic_string();
  while (listed.size() > 1 && listed.back() == '/') listed.pop_back();
  std::vector<std::string> paths;
  std::error_code rootError;
  const fs::path realRoot = fs::canonical(root_, rootError);
  ProcessDirectory(fs::path(listed), realRoot, listed == "/" ? 0 : listed.size(), paths);
  callback(std::move(paths));
  return true;
}

}  // namespace Corvanta::Player
