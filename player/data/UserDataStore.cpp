#include "player/data/UserDataStore.h"

#include <cstring>
#include <filesystem>
#include <string_view>

#include "base/Codecs.h"
#include "base/Log.h"
#include "base/Utf8Cursor.h"
#include "platform/io/FileSystem.h"

namespace Corvanta::Player {
namespace {

constexpr std::size_t kHeaderSize = 12;
// Deflate cannot expand data by more than about 1032:1; a header claiming more is damaged.
constexpr std::int64_t kMaxInflateRatio = 1032;
constexpr std::int64_t kMinStream = 2;
constexpr std::string_view kBackupSuffix = ".backup";

std::int32_t ReadInt32Le(const std::uint8_t* p) {
  std::uint32_t v = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                    (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
  std::int32_t out;
  std::memcpy(&out, &v, 4);
  return out;
}

void WriteUint32Le(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

std::optional<base::Bytes> ReadValid(const std::string& path) {
  if (!platform::FileExists(path)) return std::nullopt;
  auto file = platform::ReadAllBytes(path);
  if (!file) return std::nullopt;
  return UserDataStore::Unpack(*file);
}

// Why `name` cannot be stored, or null when it names a file inside usrdata/: a relative path of
// non-empty segments other than "." and "..", without NUL, that does not end in the suffix the
// store gives backups (it would overwrite another name's backup).
const char* RefusalOf(std::string_view name) {
  if (name.front() == '/') return "rooted";
  if (name.find('\0') != std::string_view::npos) return "contains NUL";
  if (name.ends_with(kBackupSuffix)) return "ends in the backup suffix";
  for (std::size_t start = 0; start <= name.size();) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view segment = name.substr(start, end - start);
    if (segment.empty()) return "has an empty segment";
    if (segment == ".") return "has a '.' segment";
    if (segment == "..") return "has a '..' segment";
    start = end + 1;
  }
  return nullptr;
}

// Whether a caller's name may be used, logging why not.
bool Storable(const base::NullableString& name) {
  if (base::IsNullOrEmpty(name)) return false;
  const char* why = RefusalOf(*name);
  if (!why) return true;
  const std::string shown = name->substr(0, name->find('\0'));
  base::LogError("UserDataStore: refused name \"" + shown + "\" (" + why +
                 "): a name may only be a relative path inside usrdata/");
  return false;
}

}  // namespace

std::string UserDataStore::PathOf(const std::string& name) {
  return platform::GetAppFolders().persistentData + "/usrdata/" + name;
}

base::Bytes UserDataStore::Pack(base::ByteSpan data) {
  const std::uint32_t crc = base::Crc32(data);
  base::Bytes payload = base::Compress(data, base::DeflateFormat::Raw);
  base::Bytes out(kHeaderSize + payload.size());
  WriteUint32Le(out.data(), static_cast<std::uint32_t>(payload.size()));
  WriteUint32Le(out.data() + 4, static_cast<std::uint32_t>(data.size()));
  WriteUint32Le(out.data() + 8, crc);
  std::memcpy(out.data() + kHeaderSize, payload.data(), payload.size());
  return out;
}

std::optional<base::Bytes> UserDataStore::Unpack(base::ByteSpan file) {
  if (file.size() < kHeaderSize) return std::nullopt;
  const std::int32_t compressed = ReadInt32Le(file.data());
  const std::int32_t length = ReadInt32Le(file.data() + 4);
  const std::uint32_t checksum = static_cast<std::uint32_t>(ReadInt32Le(file.data() + 8));
  // The header is not trusted: negative sizes, or a length the payload cannot possibly
  // inflate to, mean a damaged file, refused before anything is allocated.
  if (compressed < 0 || length < 0) return std::nullopt;
  if (kHeaderSize + static_cast<std::size_t>(compressed) > file.size()) return std::nullopt;
  if (static_cast<std::int64_t>(length) > (static_cast<std::int64_t>(compressed) + kMinStream) * kMaxInflateRatio)
    return std::nullopt;
  auto inflated = base::Inflate(file.subspan(kHeaderSize, static_cast<std::size_t>(compressed)),
                                base::DeflateFormat::Raw, static_cast<std::size_t>(length));
  if (!inflated) return std::nullopt;
  // A stream shorter than the length field leaves zero bytes; the checksum covers them.
  inflated->resize(static_cast<std::size_t>(length), 0);
  if (base::Crc32(*inflated) != checksum) return std::nullopt;
  return inflated;
}

std::optional<base::Bytes> UserDataStore::ReadBytes(const base::NullableString& name) {
  if (!Storable(name)) return std::nullopt;
  const std::string path = PathOf(*name);
  if (auto data = ReadValid(path)) return data;
  if (auto data = ReadValid(path + std::string(kBackupSuffix))) {
    base::LogWarning("UserDataStore: \"" + *name + "\" is damaged or missing, using its backup");
    return data;
  }
  return std::nullopt;
}

base::NullableString UserDataStore::ReadText(const base::NullableString& name) {
  auto bytes = ReadBytes(name);
  if (!bytes) return std::nullopt;
  // Decoded as UTF-8: invalid sequences become U+FFFD, as everywhere else in the program.
  return base::SanitizeUtf8(base::AsText(*bytes));
}

bool UserDataStore::WriteBytes(const base::NullableString& name, const std::optional<base::Bytes>& bytes) {
  if (!Storable(name)) return false;
  const std::string path = PathOf(*name);
  const std::string backup = path + std::string(kBackupSuffix);
  if (ReadValid(path)) {
    // Keep the last good version; a damaged current file never replaces the backup.
    if (platform::FileExists(backup) && !platform::DeleteFile(backup)) return false;
    if (!platform::RenameOver(path, backup)) return false;
  } else {
    const std::string dir = std::filesystem::path(path).parent_path().string();
    if (!platform::MakeDirectories(dir)) return false;
  }
  static const base::Bytes empty;
  const base::Bytes& data = bytes ? *bytes : empty;
  return platform::WriteAllBytesAtomic(path, Pack(data));
}

bool UserDataStore::WriteText(const base::NullableString& name, const base::NullableString& text) {
  if (!text) return WriteBytes(name, base::Bytes{});
  return WriteBytes(name, base::Bytes(text->begin(), text->end()));
}

}  // namespace Corvanta::Player
