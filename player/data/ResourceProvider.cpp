/*
 * Gives every load one route: the static entry points check their arguments and call the
 * provider's virtual methods, and the bytes and text forms are built on the buffer form. A
 * ResourceBuffer either owns its bytes or borrows an array with a dispose function that gives it
 * back, and it keeps "present but empty" apart from null. The default implementations let a
 * provider support loading bytes alone. The path helpers join paths and refuse those that would
 * climb out of a root.
 */
#include "player/data/ResourceProvider.h"

#include <algorithm>
#include <cstring>

#include "base/Log.h"
#include "base/TextDecode.h"

namespace Corvanta::Player {

// --- ResourceBuffer ---------------------------------------------------------------------

ResourceBuffer::ResourceBuffer(base::Bytes bytes) : owned_(std::move(bytes)) {
  // Read from owned_ after the move, since the parameter no longer holds the bytes. An empty array
  // may have a null pointer, so present_ is what tells an empty file from a missing one.
  data_ = owned_.data();
  length_ = owned_.size();
  size_ = static_cast<int>(std::min<std::size_t>(owned_.size(), INT32_MAX));
  present_ = true;
  owning_ = true;
}

// `length` is the array's extent and `size` the number of bytes filled in: a borrowed array of
// 4096 bytes holding a 1200-byte file yields 1200 bytes of content. A negative size counts as 0.
ResourceBuffer::ResourceBuffer(const std::uint8_t* data, std::size_t length, int size,
                               std::function<void()> dispose)
    : data_(data), length_(length), size_(std::max(size, 0)), dispose_(std::move(dispose)) {
  present_ = data != nullptr;
  if (!present_ && dispose_) {
    // Nothing to hand over, but the provider still wants its array back.
    std::function<void()> d = std::move(dispose_);
    // Cleared before the call, so a later dispose cannot give the array back twice.
    dispose_ = nullptr;
    d();
  }
}

ResourceBuffer::ResourceBuffer(ResourceBuffer&& other) noexcept { *this = std::move(other); }

ResourceBuffer& ResourceBuffer::operator=(ResourceBuffer&& other) noexcept {
  if (this == &other) return *this;
  // Whatever this buffer held is given back first; otherwise a borrowed array would be lost on
  // assignment.
  dispose();
  const bool ownedData = other.owning_;
  owned_ = std::move(other.owned_);
  // Owned bytes are looked up again in their new home, while a borrowed pointer can be carried
  // over as it is.
  data_ = ownedData ? owned_.data() : other.data_;
  length_ = other.length_;
  size_ = other.size_;
  present_ = other.present_;
  owning_ = other.owning_;
  dispose_ = std::move(other.dispose_);
  // A moved-from std::function may still hold its target, so it is emptied explicitly; otherwise
  // both buffers could return the same array.
  other.dispose_ = nullptr;
  other.owned_.clear();
  other.data_ = nullptr;
  other.length_ = 0;
  other.size_ = 0;
  other.present_ = false;
  other.owning_ = false;
  return *this;
}

base::ByteSpan ResourceBuffer::Content() const {
  if (!present_) return {};
  return {data_, std::min(length_, static_cast<std::size_t>(size_))};
}

// Can be called repeatedly. All state is cleared before the provider's function runs, so a nested
// dispose finds nothing to do.
void ResourceBuffer::dispose() {
  std::function<void()> d = std::move(dispose_);
  dispose_ = nullptr;
  present_ = false;
  data_ = nullptr;
  length_ = 0;
  size_ = 0;
  if (owning_) {
    // Swapping with an empty array frees the memory at once; clear() could keep the capacity.
    base::Bytes().swap(owned_);
    owning_ = false;
  }
  if (d) d();
}

std::optional<base::Bytes> ResourceBuffer::TakeBytes() {
  if (!present_) return std::nullopt;
  std::optional<base::Bytes> out;
  const base::ByteSpan content = Content();
  // Owned bytes move out without a copy when the content covers all of them. Borrowed bytes are
  // copied, and so are owned ones beyond INT32_MAX, where the content is shorter than the array.
  if (owning_ && content.size() == owned_.size()) {
    out = std::move(owned_);
    owned_.clear();
    owning_ = false;
  } else {
    out.emplace(content.begin(), content.end());
  }
  // Comes after the copy, because it gives back the array the copy reads from.
  dispose();
  return out;
}

// --- provider defaults --------------------------------------------------------------------

void ResourceProvider::LoadDataImplementation(const std::string& path, BufferCallback callback) {
  // Adapts the buffer form to the bytes form, keeping a missing file null and an empty one
  // present.
  LoadDataImplementation(path, BytesCallback([callback = std::move(callback)](
                                                 std::optional<base::Bytes> bytes) {
    callback(bytes ? ResourceBuffer(std::move(*bytes)) : ResourceBuffer());
  }));
}

bool ResourceProvider::ListImplementation(const std::string&, ListCallback callback) {
  if (callback) callback(std::nullopt);
  return false;
}

bool ResourceProvider::TryGetLocalPath(const std::string&, base::NullableString& localPath) {
  localPath.reset();
  return false;
}

// --- static entry points ------------------------------------------------------------------

void ResourceProvider::LoadData(const std::shared_ptr<ResourceProvider>& from,
                                const std::string& path, BufferCallback callback) {
  if (!callback) return;
  // Answered here with a null buffer, inside the call, so providers do not see an empty path from
  // this route.
  if (!from || path.empty()) {
    callback(ResourceBuffer());
    return;
  }
  from->LoadDataImplementation(path, std::move(callback));
}

void ResourceProvider::LoadData(const std::shared_ptr<ResourceProvider>& from,
                                const std::string& path, BytesCallback callback) {
  if (!callback) return;
  LoadData(from, path, BufferCallback([callback = std::move(callback)](ResourceBuffer buffer) {
    callback(buffer.TakeBytes());
  }));
}

void ResourceProvider::LoadText(const std::shared_ptr<ResourceProvider>& from,
                                const std::string& path, TextCallback callback) {
  if (!callback) return;
  LoadData(from, path, BufferCallback([callback = std::move(callback)](ResourceBuffer buffer) {
    // Decoding has to come first: after dispose the buffer counts as null and the text would be
    // none.
    base::NullableString text = DecodeText(buffer);
    buffer.dispose();
    callback(std::move(text));
  }));
}

bool ResourceProvider::List(const std::shared_ptr<ResourceProvider>& from,
                            const std::string& subPath, ListCallback callback, bool prefix) {
  if (!from) {
    if (callback) callback(std::nullopt);
    return false;
  }
  ListCallback deliver = std::move(callback);
  // Wraps the callback to put subPath in front of each result: "ui/" and "/icons/a.png" become
  // "ui/icons/a.png". A null list passes through unchanged.
  if (prefix && !subPath.empty() && deliver) {
    deliver = [subPath, inner = std::move(deliver)](base::NullableList<std::string> paths) {
      if (paths) {
        for (std::string& p : *paths) p = JoinPath(subPath, p);
      }
      inner(std::move(paths));
    };
  }
  // Providers get a callable function even when the caller gave none, so they can call it without
  // a test.
  if (!deliver) deliver = [](base::NullableList<std::string>) {};
  return from->ListImplementation(subPath, std::move(deliver));
}

ResourceProvider::LocalPath ResourceProvider::TryGetLocalPath(
    const std::shared_ptr<ResourceProvider>& from, const std::string& path) {
  LocalPath result;
  if (!from || path.empty()) return result;
  result.ok = from->TryGetLocalPath(path, result.path);
  return result;
}

base::NullableString ResourceProvider::DecodeText(const ResourceBuffer& buffer) {
  if (buffer.IsNull()) return std::nullopt;
  return base::DecodeText(buffer.Content());
}

// --- path helpers -------------------------------------------------------------------------

bool ResourceProvider::IsSafeRelativePath(std::string_view path) {
  // Judges the text alone and does not look at links. An empty path passes.
  const char* why = nullptr;
  if (!path.empty() && path.front() == '/') {
    why = "rooted";
  } else if (path.find('\0') != std::string_view::npos) {
    why = "contains NUL";
  } else {
    std::size_t start = 0;
    while (start <= path.size()) {
      std::size_t end = path.find('/', start);
      if (end == std::string_view::npos) end = path.size();
      // Compares whole segments, so "a/../b" is refused while "a..b" and "..." pass.
      if (path.substr(start, end - start) == "..") {
        why = "has a '..' segment";
        break;
      }
      start = end + 1;
    }
  }
  if (!why) return true;
  std::string shown(path.substr(0, path.find('\0')));
  base::LogError("Refused resource path \"" + shown + "\" (" + why +
                 "): it may only name a file below the provider's root");
  return false;
}

std::string ResourceProvider::JoinPath(std::string_view a, std::string_view b) {
  // Noted before trimming, because "/" trims to nothing: "/" with "a" must give "/a", while an
  // empty first part with "/a" gives "a".
  const bool aRooted = !a.empty() && a.front() == '/';
  while (!a.empty() && a.back() == '/') a.remove_suffix(1);
  while (!b.empty() && b.front() == '/') b.remove_prefix(1);
  if (a.empty()) {
    std::string out(aRooted ? 1 : 0, '/');
    out.append(b);
    return out;
  }
  // An empty second part leaves no trailing slash: "a/" joined with "" is "a".
  if (b.empty()) return std::string(a);
  std::string out;
  out.reserve(a.size() + 1 + b.size());
  out.append(a).append("/").append(b);
  return out;
}

}  // namespace Corvanta::Player
