#pragma once
// The provider of normal play: it knows the drama's resource list, keeps a local cache folder
// of downloaded files named by content hash, serves files from it, downloads missing ones
// (one file or a batch with progress in KB), verifies downloads by MD5, reuses matching files
// left under an older cache root, checks free storage before a batch and deletes cache files
// that no entry names. Resources the server keeps encrypted are fetched with the storage
// service's customer-key headers; entries marked `encryptLocal` are kept encrypted on disk.
//
// Sections: ResourceEntry, ReadBuffer (the whole-file read pool), WebResourceProvider.
//
// Safety rules on top of the plain algorithm:
// - a `hash` names a cache file only when it is exactly 32 hex digits; other entries are
//   downloaded when asked for but never written to disk;
// - a download is accepted when its MD5 equals the "x-amz-meta-customhash" header, or, when
//   the response has no such header, the entry's own hash; anything else is a failed attempt;
// - customer keys are registered as log secrets, their headers are only sent where the HTTP
//   client allows (https, or plain http to loopback) and never follow a redirect;
// - locally encrypted files are never handed out as a path, only as decrypted bytes.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/Bytes.h"
#include "base/Nullable.h"
#include "player/data/ResourceProvider.h"

namespace Corvanta::Player {

// --- ResourceEntry ---------------------------------------------------------------------------

struct ResourceEntry {
  std::string path;           // resource path as loaders ask for it
  std::string hash;           // lower-case hex MD5 of the content; the cache file name
  std::string url;            // download address
  std::string encryptionKey;  // customer key of server-side encryption, or empty
  bool encryptLocal = false;  // keep the cached copy encrypted (needs encryptionKey)
  int sizeKb = 0;             // for progress and the free-space check

  bool operator==(const ResourceEntry&) const = default;
};

// --- ReadBuffer ------------------------------------------------------------------------------

// A whole-file read. Files of at most kPoolFileLimit bytes are read into one array shared by
// the whole program while it is free; it grows (in steps of kPoolStep) when a file does not
// fit. Larger files, and reads while the pool is held, get an exact array of their own.
class ReadBuffer {
 public:
  static constexpr std::size_t kPoolFileLimit = 4194304;
  static constexpr std::size_t kPoolStep = 1048576;

  // None for a missing or unreadable file (or one of 2 GiB or more).
  static std::optional<ReadBuffer> Read(const std::string& path);

  ReadBuffer(ReadBuffer&& other) noexcept;
  ReadBuffer& operator=(ReadBuffer&& other) noexcept;
  ReadBuffer(const ReadBuffer&) = delete;
  ReadBuffer& operator=(const ReadBuffer&) = delete;
  ~ReadBuffer() { Release(); }

  // Possibly longer than the file; only the first size() bytes are the file.
  const std::uint8_t* data() const { return data_.get(); }
  std::size_t capacity() const { return capacity_; }
  int size() const { return size_; }
  base::ByteSpan Content() const { return {data_.get(), static_cast<std::size_t>(size_)}; }
  bool holdsPool() const { return pooled_; }
  // Frees the pool for the next read and forgets the data. Safe to call again.
  void Release();

  // Arrays made for reads so far (pool growth and own arrays), for allocation checks.
  static std::uint64_t AllocationCount();
  // Drops the pool (tests and benchmarks).
  static void ResetPool();

 private:
  ReadBuffer() = default;
  std::shared_ptr<std::uint8_t[]> data_;
  std::size_t capacity_ = 0;
  int size_ = 0;
  bool pooled_ = false;
};

// --- WebResourceProvider ---------------------------------------------------------------------

class WebResourceProvider : public ResourceProvider {
 public:
  using ProgressCallback =
      std::function<void(int downloadedKb, int totalKb, bool outOfSpace, bool finished)>;
  using BytesResult = std::function<void(std::optional<base::Bytes>)>;
  // Free storage in MB (negative: unknown); the argument asks for external storage.
  using FreeSpaceQuery = std::function<int(bool external)>;

  WebResourceProvider(std::vector<ResourceEntry> info, bool loadFromWeb,
                      base::NullableString localCachePath, base::NullableString localCacheRoot);
  ~WebResourceProvider() override;

  bool loadFromWeb = false;
  const base::NullableString& localCachePath() const { return localCachePath_; }
  const base::NullableString& localCacheRoot() const { return localCacheRoot_; }

  // Loads with `loadFromWeb` as the permission to download. The buffer form may hand out the
  // shared read pool: use `data` inside the callback only.
  void LoadDataImplementation(const std::string& path, BytesCallback callback) override;
  void LoadDataImplementation(const std::string& path, BufferCallback callback) override;
  // The cache file when it is there (and not encrypted), else the entry's url when loading
  // from the web and the entry has no key; none otherwise (also for a path without entry).
  // Always true: the answer is the path.
  bool TryGetLocalPath(const std::string& path, base::NullableString& localPath) override;

  // Fetches every listed file that is not cached, one at a time in list order, reporting
  // progress before each file and once more at the end (finished). A batch that needs files
  // is refused when storage is short; one that needs none finishes at once.
  void Download(const std::vector<std::string>& paths, ProgressCallback onProgress,
                int preserveExtraSpaceMb);
  int GetDownloadSizeKb(const std::vector<std::string>& paths) const;
  // Deletes every file directly in the cache folder that neither an entry nor `keep` names.
  void CleanCache(const std::optional<std::unordered_set<std::string>>& keep);

  static std::string NormalizePath(std::string_view path);
  // The cache file name: the hash, plus ".mp4" for an ".mp4" path. None when the hash is not
  // 32 hex digits.
  static base::NullableString GetCacheFileName(const ResourceEntry& entry);
  base::NullableString GetCacheFilePath(const ResourceEntry& entry) const;
  const ResourceEntry* FindEntry(std::string_view path) const;

  // Files under the old cache root (outside the cache folder) by name without extension.
  std::optional<std::unordered_map<std::string, std::string>> EnumerateRoot() const;
  // The file's bytes when its MD5 equals `hash` (any letter case), read through the pool.
  static std::optional<ReadBuffer> ReadIfHashMatches(const std::string& file,
                                                     std::string_view hash);
  // Download of one file with `retries` more attempts after the first.
  void DownloadFile(const ResourceEntry& entry, int retries, BytesResult callback);
  static void WriteCacheFile(const std::string& path, base::ByteSpan bytes);

  // Shared by every instance; ResetShared restores the defaults.
  static int maxConcurrentRequests;  // 4: at most 5 requests run at once
  static int downloadRetries;        // 4: up to 5 attempts per file
  static void SetFreeSpaceQuery(FreeSpaceQuery query);
  static void ResetShared();

 private:
  struct Batch;
  void Load(const std::string& path, bool mayDownload, BufferCallback callback);
  std::vector<const ResourceEntry*> GetMissingEntries(const std::vector<std::string>& paths) const;
  std::int64_t GetFreeSpaceMb() const;
  bool IsOutOfSpace(std::int64_t totalKb, int preserveExtraSpaceMb) const;
  void DownloadNext(const std::shared_ptr<Batch>& batch);
  bool TryReuse(const Batch& batch, const ResourceEntry& entry);
  void StoreInCache(const ResourceEntry& entry, base::ByteSpan plain);
  static bool EncryptsLocally(const ResourceEntry& entry);

  std::unordered_map<std::string, ResourceEntry> entries_;
  base::NullableString localCachePath_;
  base::NullableString localCacheRoot_;
  // Callbacks that outlive the provider find this expired and stop.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Corvanta::Player
