#pragma once
// Resource providers turn a resource path (a relative path such as a chapter's `path`) into
// bytes, or into a local file path or URL. One provider is the current one (`CurrentProvider`);
// loaders ask it through the static entry points, each of which also has a form naming the
// provider explicitly.
//
// Sections: the buffer hand-over (ResourceBuffer), the provider interface, the static entry
// points, helpers for providers that join paths to a root.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Bytes.h"
#include "base/Nullable.h"

namespace Corvanta::Player {

// One file handed over by a provider: `data` (possibly longer than the file; only its first
// `size` bytes are the file) and `dispose`, which gives the array back to the provider. The
// consumer must not keep `data` after the callback has returned or after `dispose`.
// `dispose` runs at most once; the destructor runs it if the consumer has not.
class ResourceBuffer {
 public:
  ResourceBuffer() = default;  // null: the file could not be provided
  // Owns the bytes; size is their length.
  explicit ResourceBuffer(base::Bytes bytes);
  // A provider's own array of `length` bytes of which the first `size` are the file.
  ResourceBuffer(const std::uint8_t* data, std::size_t length, int size,
                 std::function<void()> dispose);
  ResourceBuffer(ResourceBuffer&& other) noexcept;
  ResourceBuffer& operator=(ResourceBuffer&& other) noexcept;
  ResourceBuffer(const ResourceBuffer&) = delete;
  ResourceBuffer& operator=(const ResourceBuffer&) = delete;
  ~ResourceBuffer() { dispose(); }

  // Null when the file could not be provided (or after dispose).
  const std::uint8_t* data() const { return present_ ? data_ : nullptr; }
  int size() const { return present_ ? size_ : 0; }
  std::size_t length() const { return present_ ? length_ : 0; }
  bool IsNull() const { return !present_; }
  // The file's bytes: the first min(length, size) bytes of data.
  base::ByteSpan Content() const;
  // Hands the array back; afterwards the buffer is null. Safe to call again.
  void dispose();
  // The file's bytes as an owned array (moved out when the buffer owns exactly them,
  // copied otherwise), then disposes. Null for a null buffer.
  std::optional<base::Bytes> TakeBytes();

 private:
  base::Bytes owned_;
  const std::uint8_t* data_ = nullptr;
  std::size_t length_ = 0;
  int size_ = 0;
  bool present_ = false;
  bool owning_ = false;
  std::function<void()> dispose_;
};

class ResourceProvider {
 public:
  using BytesCallback = std::function<void(std::optional<base::Bytes>)>;
  using BufferCallback = std::function<void(ResourceBuffer)>;
  using TextCallback = std::function<void(base::NullableString)>;
  using ListCallback = std::function<void(base::NullableList<std::string>)>;

  struct LocalPath {
    bool ok = false;
    base::NullableString path;
  };

  virtual ~ResourceProvider() = default;

  // --- provider operations, in slot order -------------------------------------------------

  // The one operation a provider must supply: the file's bytes, or null.
  virtual void LoadDataImplementation(const std::string& path, BytesCallback callback) = 0;
  // Default: operation 1, handed over as an owning buffer (size = length, no dispose).
  virtual void LoadDataImplementation(const std::string& path, BufferCallback callback);
  // Default: calls back null and gives false.
  virtual bool ListImplementation(const std::string& subPath, ListCallback callback);
  // Default: none and false.
  virtual bool TryGetLocalPath(const std::string& path, base::NullableString& localPath);

  // --- the current provider ---------------------------------------------------------------

  static const std::shared_ptr<ResourceProvider>& CurrentProvider() { return provider_; }
  static void SetProvider(std::shared_ptr<ResourceProvider> provider) { provider_ = std::move(provider); }
  static void ResetProvider() { provider_.reset(); }

  // --- static entry points ----------------------------------------------------------------

  // Null provider or empty path: calls back a null buffer at once.
  static void LoadData(const std::shared_ptr<ResourceProvider>& from, const std::string& path,
                       BufferCallback callback);
  static void LoadData(const std::string& path, BufferCallback callback) {
    LoadData(provider_, path, std::move(callback));
  }
  // Exactly the file's bytes (or null); the buffer is disposed after the hand-over.
  static void LoadData(const std::shared_ptr<ResourceProvider>& from, const std::string& path,
                       BytesCallback callback);
  static void LoadData(const std::string& path, BytesCallback callback) {
    LoadData(provider_, path, std::move(callback));
  }
  // The file as text (DecodeText), null when there were no bytes.
  static void LoadText(const std::shared_ptr<ResourceProvider>& from, const std::string& path,
                       TextCallback callback);
  static void LoadText(const std::string& path, TextCallback callback) {
    LoadText(provider_, path, std::move(callback));
  }
  // The provider's listing; with `prefix` set and a non-empty sub-path, every path is
  // prefixed with the sub-path. No provider: calls back null and gives false.
  static bool List(const std::shared_ptr<ResourceProvider>& from, const std::string& subPath,
                   ListCallback callback, bool prefix);
  static bool List(const std::string& subPath, ListCallback callback, bool prefix) {
    return List(provider_, subPath, std::move(callback), prefix);
  }
  // None and false for no provider or an empty path; else the provider's answer.
  static LocalPath TryGetLocalPath(const std::shared_ptr<ResourceProvider>& from,
                                   const std::string& path);
  static LocalPath TryGetLocalPath(const std::string& path) {
    return TryGetLocalPath(provider_, path);
  }

  // Text of the first min(length, size) bytes: UTF-8 with or without its byte-order mark,
  // UTF-16 by its byte-order mark, trailing zero code units dropped. Null buffer: null.
  static base::NullableString DecodeText(const ResourceBuffer& buffer);

  // --- helpers for providers that join resource paths to a root ---------------------------

  // A path from content data may only name something below the root: rooted paths, ".."
  // segments and NUL characters are refused (logged as an error).
  static bool IsSafeRelativePath(std::string_view path);
  // `a` and `b` with one '/' between them; `b` never replaces `a`, even when it begins
  // with a separator.
  static std::string JoinPath(std::string_view a, std::string_view b);

 private:
  static inline std::shared_ptr<ResourceProvider> provider_;
};

}  // namespace Corvanta::Player
