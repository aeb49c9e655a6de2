/*
 * Serves resources listed in a manifest from a disk cache named by content hash, and from the web
 * when the cache has no usable copy. Load is the centre: it reads the cache, decrypts if needed,
 * otherwise downloads, checks the MD5, stores the body and then calls back. Batch downloads walk
 * their list one entry at a time through the same Load, after trying to copy a matching file from
 * elsewhere under the cache root. Cache reads share one pooled array, so a buffer must be released
 * before the next read can use it. Nothing here takes a lock.
 */
#include "player/data/WebResourceProvider.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <new>
#include <system_error>

#include "base/Codecs.h"
#include "base/Log.h"
#include "base/TextCase.h"
#include "platform/io/DiskSpaceQuery.h"
#include "platform/io/FileSystem.h"
#include "platform/net/HttpHeaders.h"
#include "player/data/ResourceCipher.h"
#include "player/data/ResourceDownloader.h"

namespace Corvanta::Player {

// Sections: ReadBuffer and its pool; names and paths; loading; one download; batch download,
// reuse and free space; cache cleaning; shared settings.

namespace fs = std::filesystem;

// --- ReadBuffer and its pool -----------------------------------------------------------------

namespace {

// One reusable read array for the whole process, shared by every provider. The shared_ptr lets a
// buffer keep its array alive even after the pool has dropped it.
struct Pool {
  std::shared_ptr<std::uint8_t[]> data;
  std::size_t length = 0;
  // Set while a ReadBuffer holds the array. A second read in that time gets an array of its own
  // instead of overwriting the first one's bytes.
  bool inUse = false;
  // Counts every NewArray call, pooled or not; ResetPool leaves it running.
  std::uint64_t allocations = 0;
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}

// Page-aligned: the kernel copies file pages into it, and a destination that sits a few bytes
// past a page boundary (as a plain large allocation does) makes that copy several times slower.
constexpr std::size_t kArrayAlignment = 4096;

// The deleter must pass the same alignment as the allocation, because aligned new has to be paired
// with aligned delete. An empty file asks for one byte.
std::shared_ptr<std::uint8_t[]> NewArray(std::size_t n) {
  ++ThePool().allocations;
  auto* raw = static_cast<std::uint8_t*>(::operator new(n ? n : 1, std::align_val_t{kArrayAlignment}));
  return std::shared_ptr<std::uint8_t[]>(raw, [](std::uint8_t* p) {
    ::operator delete(p, std::align_val_t{kArrayAlignment});
  });
}

// Reads exactly `size` bytes; false on any error or a file that ended early.
bool ReadExactly(int fd, std::uint8_t* into, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, into + done, size - done);
    // A signal interrupted the read before any byte arrived; the same range is asked for again.
    if (n < 0 && errno == EINTR) continue;
    // Zero means the file ended before the size fstat gave, for example because it was truncated
    // in between.
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

// Reads a whole regular file, into the pool when it is small enough and free, else into an array
// of its own. Null when the file cannot be opened, is not a regular file, is too large or cannot
// be read in full.
std::optional<ReadBuffer> ReadBuffer::Read(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  // size_ is an int, so a file of INT_MAX bytes or more is refused instead of being cut short.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 || st.st_size >= INT_MAX) {
    ::close(fd);
    return std::nullopt;
  }
  const auto size = static_cast<std::size_t>(st.st_size);
  ReadBuffer out;
  Pool& pool = ThePool();
  if (size <= kPoolFileLimit && !pool.inUse) {
    if (!pool.data || size > pool.length) {
      // Grows to whole steps, so files of similar size keep fitting. A file exactly as long
      // as the pool fits: it is not replaced then.
      const std::size_t length = std::max(kPoolStep, (size + kPoolStep - 1) / kPoolStep * kPoolStep);
      // The length is a multiple of kPoolStep and at least one step: an empty file gives one step,
      // a file of kPoolStep + 1 bytes gives two. The old array can be replaced because inUse is
      // false here.
      pool.data = NewArray(length);
      pool.length = length;
    }
    out.data_ = pool.data;
    out.capacity_ = pool.length;
    out.pooled_ = true;
    // Claimed before the read, so that a failed read gives the pool back through the same Release
    // as a normal one.
    pool.inUse = true;
  } else {
    out.data_ = NewArray(size);
    out.capacity_ = size;
  }
  out.size_ = static_cast<int>(size);
  const bool ok = ReadExactly(fd, out.data_.get(), size);
  ::close(fd);
  if (!ok) return std::nullopt;  // out releases the pool
  return out;
}

ReadBuffer::ReadBuffer(ReadBuffer&& other) noexcept { *this = std::move(other); }

// Gives up whatever this buffer held, then takes the other's array together with its claim on the
// pool. The source ends with pooled_ false, so releasing it later cannot free a claim that has
// moved on.
ReadBuffer& ReadBuffer::operator=(ReadBuffer&& other) noexcept {
  if (this == &other) return *this;
  Release();
  data_ = std::move(other.data_);
  capacity_ = std::exchange(other.capacity_, 0);
  size_ = std::exchange(other.size_, 0);
  pooled_ = std::exchange(other.pooled_, false);
  return *this;
}

// Can be called repeatedly; later calls find pooled_ false and nothing left to drop.
void ReadBuffer::Release() {
  if (pooled_) {
    Pool& pool = ThePool();
    // After ResetPool the pool may hold a different array, in use by another buffer. Comparing the
    // arrays keeps an older buffer from clearing that claim.
    if (pool.data == data_) pool.inUse = false;
    pooled_ = false;
  }
  data_.reset();
  capacity_ = 0;
  size_ = 0;
}

std::uint64_t ReadBuffer::AllocationCount() { return ThePool().allocations; }

// Buffers still out keep their array through their own shared_ptr; only the pool forgets it.
void ReadBuffer::ResetPool() {
  Pool& pool = ThePool();
  pool.data.reset();
  pool.length = 0;
  pool.inUse = false;
}

// --- names and paths -------------------------------------------------------------------------

namespace {

constexpr char kCustomHashHeader[] = "x-amz-meta-customhash";

// Accepts 32 hex digits in either case. The hash becomes a file name, so this also keeps
// separators and dots out of cache paths.
bool IsHashName(std::string_view hash) {
  if (hash.size() != 32) return false;
  return std::all_of(hash.begin(), hash.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  });
}

// Folds ASCII letters only, which is enough for hex digits and does not depend on the locale.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The directory part is cut off first, so "v1.2/icon" has no extension, while "v1.2/clip.mp4"
// gives ".mp4" with its dot. Letter case is kept.
std::string Extension(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

// Whether `path` is `dir` or lies below it (compared by whole segments).
bool IsWithinDirectory(const fs::path& path, const fs::path& dir) {
  // Walks both paths in step: "/data/cache2" is not within "/data/cache", because "cache2" and
  // "cache" differ as segments although the text is a prefix.
  auto p = path.begin();
  for (auto d = dir.begin(); d != dir.end(); ++d, ++p) {
    if (d->empty()) continue;  // a trailing separator
    if (p == path.end() || *p != *d) return false;
  }
  return true;
}

// Makes the path absolute and folds "." and ".." by text alone; symbolic links are not resolved.
// Both sides of a containment test need this form, or equal directories could compare as
// different.
fs::path Normalised(const std::string& path) {
  std::error_code ec;
  fs::path abs = fs::absolute(path, ec);
  if (ec) abs = path;
  return abs.lexically_normal();
}

}  // namespace

// Builds the key of entries_. Insertion and lookup both go through it, so "UI\Icon.PNG" and
// "ui/icon.png" name the same entry.
std::string WebResourceProvider::NormalizePath(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return base::ToLowerInvariant(out);
}

// The name depends on the hash, not the path, so entries with equal content share one file. The
// extension test is case-sensitive: "clip.mp4" is stored as its hash plus ".mp4", "clip.MP4" as
// the bare hash.
base::NullableString WebResourceProvider::GetCacheFileName(const ResourceEntry& entry) {
  if (!IsHashName(entry.hash)) return std::nullopt;
  return Extension(entry.path) == ".mp4" ? entry.hash + ".mp4" : entry.hash;
}

// Null when there is no cache folder or the hash is unusable. Callers treat both as "not cached",
// so such entries can still be downloaded but are not stored.
base::NullableString WebResourceProvider::GetCacheFilePath(const ResourceEntry& entry) const {
  if (!localCachePath_) return std::nullopt;
  const base::NullableString name = GetCacheFileName(entry);
  if (!name) return std::nullopt;
  return JoinPath(*localCachePath_, *name);
}

// The pointer goes into entries_ and holds only as long as that element does; work that outlives
// the call copies the entry.
const ResourceEntry* WebResourceProvider::FindEntry(std::string_view path) const {
  const auto it = entries_.find(NormalizePath(path));
  return it == entries_.end() ? nullptr : &it->second;
}

// Both conditions count. An entry with a key but without encryptLocal still sends the key when
// downloading, yet its cached copy is plain.
bool WebResourceProvider::EncryptsLocally(const ResourceEntry& entry) {
  return entry.encryptLocal && !entry.encryptionKey.empty();
}

WebResourceProvider::WebResourceProvider(std::vector<ResourceEntry> info, bool fromWeb,
                                         base::NullableString cachePath,
                                         base::NullableString cacheRoot)
    : loadFromWeb(fromWeb), localCacheRoot_(std::move(cacheRoot)) {
  if (cachePath && !cachePath->empty()) {
    if (platform::MakeDirectories(*cachePath)) {
      // Set only once the folder exists, so the other methods can take a non-null path to mean
      // that caching is on.
      localCachePath_ = std::move(cachePath);
    } else {
      base::LogError("WebResourceProvider: cannot create the cache folder " + *cachePath +
                     "; running without a cache");
    }
  }
  for (ResourceEntry& e : info) {
    if (!e.encryptionKey.empty()) {
      // The key and its header form must never reach a log line.
      base::RegisterSecret(e.encryptionKey);
      base::RegisterSecret(base::Base64Encode(base::AsBytes(e.encryptionKey)));
    }
    if (!e.hash.empty() && !IsHashName(e.hash)) {
      base::LogWarning("WebResourceProvider: the hash of " + e.path +
                       " is not 32 hex digits; it will not be cached");
    }
    // Computed before the entry is moved from. When two entries normalise to the same key, the
    // later one replaces the earlier.
    std::string key = NormalizePath(e.path);
    entries_.insert_or_assign(std::move(key), std::move(e));
  }
}

// Pending callbacks hold only weak pointers to alive_. Once the destructor has dropped it, their
// lock() fails and they return before touching the provider.
WebResourceProvider::~WebResourceProvider() { *alive_ = false; }

bool WebResourceProvider::TryGetLocalPath(const std::string& path, base::NullableString& localPath) {
  localPath.reset();
  const ResourceEntry* e = FindEntry(path);
  if (!e) return true;  // answered: no path
  const base::NullableString cached = GetCacheFilePath(*e);
  if (cached && platform::FileExists(*cached)) {
    // An encrypted copy is useless to whoever opens the path; LoadData decrypts it.
    if (!EncryptsLocally(*e)) localPath = cached;
  } else if (loadFromWeb && e->encryptionKey.empty()) {
    // An entry with a key gets no URL, because fetching it takes the key headers that DownloadFile
    // adds.
    localPath = e->url;
  }
  return true;
}

// --- loading ---------------------------------------------------------------------------------

void WebResourceProvider::LoadDataImplementation(const std::string& path, BytesCallback callback) {
  if (!callback) return;
  // The bytes are taken inside the callback because a buffer over the read array is valid only
  // until the callback returns.
  Load(path, loadFromWeb, [callback = std::move(callback)](ResourceBuffer buffer) {
    callback(buffer.TakeBytes());
  });
}

void WebResourceProvider::LoadDataImplementation(const std::string& path, BufferCallback callback) {
  if (!callback) return;
  Load(path, loadFromWeb, std::move(callback));
}

// Tries the cache, then the web if mayDownload is set. A cache hit, an unknown path or a barred
// download calls back before this returns, so callers must cope with both immediate and later
// completion.
void WebResourceProvider::Load(const std::string& path, bool mayDownload, BufferCallback callback) {
  const ResourceEntry* found = FindEntry(path);
  if (!found) {
    callback(ResourceBuffer());
    return;
  }
  const ResourceEntry entry = *found;
  const bool encrypted = EncryptsLocally(entry);
  const base::NullableString cachePath = GetCacheFilePath(entry);
  if (cachePath) {
    if (std::optional<ReadBuffer> read = ReadBuffer::Read(*cachePath)) {
      if (encrypted) {
        std::optional<base::Bytes> plain = ResourceCipher::Decrypt(read->Content(), entry.encryptionKey);
        // Released before the callback, so that loads started from there can use the pool again.
        read->Release();
        if (plain) {
          callback(ResourceBuffer(std::move(*plain)));
          return;
        }
        // Falls through to the download, which writes a new copy over the unreadable one.
        base::LogWarning("WebResourceProvider: cached " + entry.path + " cannot be decrypted");
      } else {
        // ReadBuffer can only be moved, so a shared pointer lets the release function and this
        // scope refer to the same one.
        auto held = std::make_shared<ReadBuffer>(std::move(*read));
        callback(ResourceBuffer(held->data(), held->capacity(), held->size(),
                                [held] { held->Release(); }));
        // Ends the loan even if the receiver did not dispose of the buffer; after an earlier
        // dispose it does nothing. A receiver that needs the bytes later must copy them during the
        // callback.
        held->Release();
        return;
      }
    }
  }
  if (!mayDownload) {
    callback(ResourceBuffer());
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  DownloadFile(entry, downloadRetries,
               [this, alive, entry, callback = std::move(callback)](std::optional<base::Bytes> bytes) {
                 // A released provider completes nothing: its loads go with it, like its batches.
                 if (!alive.lock()) return;
                 if (!bytes) {
                   callback(ResourceBuffer());
                   return;
                 }
                 // Stored first, because the next line moves the bytes away. A failed store does
                 // not fail the load.
                 StoreInCache(entry, *bytes);
                 callback(ResourceBuffer(std::move(*bytes)));
               });
}

// Takes the plain bytes and encrypts them here when the entry asks for it. If encryption fails
// nothing is written, so plain content does not end up in the cache in its place.
void WebResourceProvider::StoreInCache(const ResourceEntry& entry, base::ByteSpan plain) {
  const base::NullableString cachePath = GetCacheFilePath(entry);
  if (!cachePath) return;
  if (EncryptsLocally(entry)) {
    const std::optional<base::Bytes> sealed = ResourceCipher::Encrypt(plain, entry.encryptionKey);
    if (!sealed) {
      base::LogWarning("WebResourceProvider: " + entry.path + " cannot be encrypted; not cached");
      return;
    }
    WriteCacheFile(*cachePath, *sealed);
  } else {
    WriteCacheFile(*cachePath, plain);
  }
}

void WebResourceProvider::WriteCacheFile(const std::string& path, base::ByteSpan bytes) {
  // Through "<path>.tmp" and a rename, so a failed write leaves no file or the previous one.
  // Errors are logged and otherwise ignored: the file is fetched again next time.
  platform::WriteAllBytesAtomic(path, bytes);
}

// --- one download ----------------------------------------------------------------------------

namespace {

// Lives across all attempts of one download, kept alive by the callbacks of the request under way.
struct DownloadState {
  ResourceEntry entry;
  platform::HttpHeaders headers;
  int retries = 0;
  int attempt = 1;
  int maxRunning = 0;
  WebResourceProvider::BytesResult callback;
};

void Attempt(std::shared_ptr<DownloadState> s);

// A failed attempt: retried while retries are left, else the download gives null.
void Failed(const std::shared_ptr<DownloadState>& s, const std::string& why) {
  base::LogWarning("WebResourceProvider: download of " + s->entry.path + " failed (attempt " +
                   std::to_string(s->attempt) + " of " + std::to_string(s->attempt + s->retries) +
                   "): " + why);
  // The total in the log stays constant because attempt rises as retries falls: with 4 retries it
  // reads 1 of 5, then 2 of 5, up to 5 of 5. The fifth failure takes retries to -1 and ends the
  // download with null.
  --s->retries;
  if (s->retries < 0) {
    if (s->callback) s->callback(std::nullopt);
    return;
  }
  ++s->attempt;
  Attempt(s);
}

void Attempt(std::shared_ptr<DownloadState> s) {
  // With key headers present redirects are not followed, so the key is not sent on to another
  // address.
  const bool secretHeaders = !s->headers.empty();
  ResourceDownloader::ForWebRequests().Request(
      s->entry.url, s->headers, s->maxRunning,
      [s](base::Bytes body, platform::HttpHeaders responseHeaders) {
        // Hashed before the body is moved to the callback. If the response carries the hash
        // header, that value decides; the entry's own hash is used only without it. A mismatch is
        // retried like a network error.
        const std::string md5 = base::Md5Hex(body);
        if (const std::string* claimed = responseHeaders.Find(kCustomHashHeader)) {
          if (*claimed != md5) {
            Failed(s, "the body does not match its " + std::string(kCustomHashHeader));
            return;
          }
        } else if (!IsHashName(s->entry.hash) || !EqualsIgnoreCase(s->entry.hash, md5)) {
          Failed(s, "no " + std::string(kCustomHashHeader) + " and the body does not match the entry's hash");
          return;
        }
        if (s->callback) s->callback(std::move(body));
      },
      [s](std::string error) { Failed(s, error); },
      /*followRedirects=*/!secretHeaders);
}

}  // namespace

void WebResourceProvider::DownloadFile(const ResourceEntry& entry, int retries, BytesResult callback) {
  auto s = std::make_shared<DownloadState>();
  // Copied, as the caller's entry may be gone by the time a response or a retry comes.
  s->entry = entry;
  s->retries = retries;
  // Read once per download; changing the shared setting later affects only downloads started after
  // that.
  s->maxRunning = maxConcurrentRequests;
  s->callback = std::move(callback);
  if (!entry.encryptionKey.empty()) {
    const base::ByteSpan key = base::AsBytes(entry.encryptionKey);
    // The digest covers the raw key bytes, not their Base64 text. S3 uses it to check that the key
    // arrived intact.
    const base::Md5Digest digest = base::Md5(key);
    s->headers.Add("x-amz-server-side-encryption-customer-algorithm", "AES256");
    s->headers.Add("x-amz-server-side-encryption-customer-key", base::Base64Encode(key));
    s->headers.Add("x-amz-server-side-encryption-customer-key-MD5", base::Base64Encode(digest));
  }
  Attempt(std::move(s));
}

// --- batch download, reuse and free space ------------------------------------------------------

struct WebResourceProvider::Batch {
  std::vector<ResourceEntry> list;
  // Sum of the listed sizes in 64 bits, narrowed only when reported.
  std::int64_t totalKb = 0;
  ProgressCallback onProgress;
  int preserveExtraSpaceMb = 0;
  // File paths by hash, collected once at the start of the batch; null when there is no root or
  // cache folder.
  std::optional<std::unordered_map<std::string, std::string>> reuse;
  std::size_t index = 0;
  std::int64_t downloadedKb = 0;
  bool stepping = false;  // inside DownloadNext: a load that completes at once resumes the loop
  bool resume = false;
  bool done = false;
};

namespace {
// Progress is reported as int, so 3,000,000,000 KB is shown as 2,147,483,647 instead of wrapping
// to a negative number.
int ClampKb(std::int64_t kb) {
  return static_cast<int>(std::clamp<std::int64_t>(kb, INT_MIN, INT_MAX));
}
}  // namespace

// Unknown paths are skipped and repeated ones are kept. Without a cache folder every known entry
// counts as missing.
std::vector<const ResourceEntry*> WebResourceProvider::GetMissingEntries(
    const std::vector<std::string>& paths) const {
  std::vector<const ResourceEntry*> out;
  for (const std::string& p : paths) {
    const ResourceEntry* e = FindEntry(p);
    if (!e) continue;
    const base::NullableString cached = GetCacheFilePath(*e);
    if (!cached || !platform::FileExists(*cached)) out.push_back(e);
  }
  return out;
}

int WebResourceProvider::GetDownloadSizeKb(const std::vector<std::string>& paths) const {
  std::int64_t total = 0;
  for (const ResourceEntry* e : GetMissingEntries(paths)) total += e->sizeKb;
  return ClampKb(total);
}

namespace {
WebResourceProvider::FreeSpaceQuery& FreeSpaceSlot() {
  static WebResourceProvider::FreeSpaceQuery query;
  return query;
}
}  // namespace

std::int64_t WebResourceProvider::GetFreeSpaceMb() const {
  // With no cache folder the answer is zero, which makes IsOutOfSpace true whatever the batch
  // size.
  if (!localCachePath_) return 0;
  const FreeSpaceQuery& query = FreeSpaceSlot();
  return query ? query(true) : platform::DiskSpaceQuery::GetAvailableSpace(true);
}

// Needed kilobytes are rounded up to whole megabytes: 1 KB needs 1 MB, 2048 KB need 2. An exact
// fit counts as full, so 2 MB plus 100 MB to preserve requires more than 102 MB free.
bool WebResourceProvider::IsOutOfSpace(std::int64_t totalKb, int preserveExtraSpaceMb) const {
  const std::int64_t free = GetFreeSpaceMb();
  if (free < 0) return false;  // unknown
  const std::int64_t neededMb = (std::max<std::int64_t>(totalKb, 0) + 1023) / 1024;
  return std::max(0, preserveExtraSpaceMb) + neededMb >= free;
}

void WebResourceProvider::Download(const std::vector<std::string>& paths, ProgressCallback onProgress,
                                   int preserveExtraSpaceMb) {
  auto batch = std::make_shared<Batch>();
  for (const ResourceEntry* e : GetMissingEntries(paths)) {
    batch->list.push_back(*e);
    batch->totalKb += e->sizeKb;
  }
  batch->onProgress = std::move(onProgress);
  batch->preserveExtraSpaceMb = preserveExtraSpaceMb;
  // Nothing to fetch needs no storage: an all-cached batch finishes even on a full disk.
  if (!batch->list.empty() && IsOutOfSpace(batch->totalKb, preserveExtraSpaceMb)) {
    if (batch->onProgress) batch->onProgress(0, ClampKb(batch->totalKb), true, true);
    return;
  }
  if (!batch->list.empty()) batch->reuse = EnumerateRoot();
  DownloadNext(batch);
}

// Handles entries in order until one has to wait for the network; its callback then calls this
// again. Progress is reported before each entry and once at the end, so three entries that succeed
// give four calls and an empty batch gives one.
void WebResourceProvider::DownloadNext(const std::shared_ptr<Batch>& batch) {
  std::weak_ptr<bool> alive = alive_;
  while (!batch->done) {
    const bool finished = batch->index == batch->list.size();
    if (batch->onProgress) {
      batch->onProgress(ClampKb(batch->downloadedKb), ClampKb(batch->totalKb), false, finished);
    }
    if (finished) {
      batch->done = true;
      return;
    }
    const ResourceEntry& entry = batch->list[batch->index];
    if (TryReuse(*batch, entry)) {
      batch->downloadedKb += entry.sizeKb;
      ++batch->index;
      continue;
    }
    // Tells the callback below whether it runs inside this loop. If so it only sets resume and
    // lets the loop go on, so a long run of immediate loads does not deepen the stack.
    batch->stepping = true;
    batch->resume = false;
    Load(entry.path, true, [this, alive, batch](ResourceBuffer buffer) {
      if (!alive.lock()) return;  // the provider is gone; so is whoever waits for the batch
      if (buffer.IsNull()) {
        // A failed entry ends the whole batch; the entries after it are not tried.
        batch->done = true;
        if (batch->onProgress) {
          batch->onProgress(ClampKb(batch->downloadedKb), ClampKb(batch->totalKb),
                            IsOutOfSpace(batch->totalKb, batch->preserveExtraSpaceMb), true);
        }
        return;
      }
      // The batch needs only the cached file, so the buffer goes back before the next entry is
      // read.
      buffer.dispose();
      batch->downloadedKb += batch->list[batch->index].sizeKb;
      ++batch->index;
      if (batch->stepping) {
        batch->resume = true;  // completed at once: the loop below goes on
      } else {
        DownloadNext(batch);
      }
    });
    batch->stepping = false;
    // Also the way out after an immediate failure, which leaves resume false.
    if (!batch->resume) return;  // goes on from the load's callback
  }
}

// Copies a file already on disk into the cache in place of a download. Any false sends the entry
// on to Load.
bool WebResourceProvider::TryReuse(const Batch& batch, const ResourceEntry& entry) {
  if (!batch.reuse) return false;
  const auto it = batch.reuse->find(entry.hash);
  if (it == batch.reuse->end()) return false;
  const base::NullableString cachePath = GetCacheFilePath(entry);
  if (!cachePath) return false;
  // A file name alone proves nothing, so the content is hashed first. A copy stored encrypted does
  // not match the hash of the plain bytes and is passed over.
  std::optional<ReadBuffer> read = ReadIfHashMatches(it->second, entry.hash);
  if (!read) return false;
  StoreInCache(entry, read->Content());
  return true;
}

std::optional<ReadBuffer> WebResourceProvider::ReadIfHashMatches(const std::string& file,
                                                                 std::string_view hash) {
  std::optional<ReadBuffer> read = ReadBuffer::Read(file);
  if (!read) return std::nullopt;
  if (!EqualsIgnoreCase(base::Md5Hex(read->Content()), hash)) return std::nullopt;
  return read;
}

std::optional<std::unordered_map<std::string, std::string>> WebResourceProvider::EnumerateRoot() const {
  if (!localCacheRoot_ || !localCachePath_) return std::nullopt;
  const fs::path cacheDir = Normalised(*localCachePath_);
  std::unordered_map<std::string, std::string> found;
  // A directory's files first, then each subdirectory in turn; an error ends that
  // directory's walk. Directory links are not followed, so a loop cannot trap the walk.
  std::function<void(const fs::path&)> walk = [&](const fs::path& dir) {
    // Collected and sorted before use, because directory order is unspecified and the order
    // decides which of several files with the same stem is kept.
    std::vector<fs::path> files;
    std::vector<fs::path> dirs;
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) return;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
      if (ec) return;
      const fs::file_status st = it->symlink_status(ec);
      if (ec) return;
      if (fs::is_directory(st)) {
        dirs.push_back(it->path());
      } else if (fs::is_regular_file(st)) {
        files.push_back(it->path());
      } else if (fs::is_symlink(st) && fs::is_regular_file(it->status(ec)) && !ec) {
        files.push_back(it->path());
      }
    }
    std::sort(files.begin(), files.end());
    std::sort(dirs.begin(), dirs.end());
    // The stem drops ".mp4", so the key is the bare hash TryReuse looks up. A file visited later
    // replaces an earlier one with the same stem.
    for (const fs::path& f : files) found[f.stem().string()] = f.string();
    for (const fs::path& d : dirs) {
      // The provider's own cache is left out: its files are looked up directly by name, and the
      // walk serves to find copies elsewhere.
      if (IsWithinDirectory(d.lexically_normal(), cacheDir)) continue;
      walk(d);
    }
  };
  const fs::path root = Normalised(*localCacheRoot_);
  if (!IsWithinDirectory(root, cacheDir)) walk(root);
  return found;
}

// --- cache cleaning ----------------------------------------------------------------------------

void WebResourceProvider::CleanCache(const std::optional<std::unordered_set<std::string>>& keep) {
  // Deletes regular files directly in the cache folder whose names belong neither to an entry nor
  // to keep. Subfolders stay. Names in keep must be full cache file names, including ".mp4" where
  // there is one.
  if (!localCachePath_) return;
  std::error_code ec;
  fs::directory_iterator it(*localCachePath_, ec);
  if (ec) return;
  std::unordered_set<std::string> kept = keep.value_or(std::unordered_set<std::string>{});
  for (const auto& [key, e] : entries_) {
    // Uses the same naming as the writer, so a file and the entry it was stored for agree.
    if (const base::NullableString name = GetCacheFileName(e)) kept.insert(*name);
  }
  std::vector<fs::path> stale;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    std::error_code sec;
    if (!it->is_regular_file(sec) || sec) continue;
    if (!kept.contains(it->path().filename().string())) stale.push_back(it->path());
  }
  // Removal waits until the listing is finished, since deleting during iteration may change what
  // the iterator returns. A file that cannot be removed is left and the rest go on.
  for (const fs::path& p : stale) {
    std::error_code rec;
    fs::remove(p, rec);
  }
}

// --- shared settings -----------------------------------------------------------------------------

int WebResourceProvider::maxConcurrentRequests = 4;
// Counts repeats after the first attempt, so 4 allows five requests per download.
int WebResourceProvider::downloadRetries = 4;

// Applies to every provider in the process; an empty function brings back the platform's own
// query.
void WebResourceProvider::SetFreeSpaceQuery(FreeSpaceQuery query) { FreeSpaceSlot() = std::move(query); }

void WebResourceProvider::ResetShared() {
  maxConcurrentRequests = 4;
  downloadRetries = 4;
  FreeSpaceSlot() = nullptr;
  ReadBuffer::ResetPool();
}

}  // namespace Corvanta::Player
