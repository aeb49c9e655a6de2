#include "player/data/ZipResourceProvider.h"

#include <zip.h>

#include <algorithm>

#include "base/Log.h"
#include "base/TextCase.h"

namespace Corvanta::Player {

namespace {

// What one read asks for; the buffer never runs ahead of the data by more than this.
constexpr zip_uint64_t kReadChunk = 1 << 20;

std::string ErrorText(zip_error_t* error) {
  std::string text = zip_error_strerror(error);
  zip_error_fini(error);
  return text;
}

}  // namespace

ZipResourceProvider::ZipResourceProvider(const std::string& path) {
  int code = 0;
  archive_ = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (!archive_) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    base::LogError("Unable to read zip file " + path + " error: " + ErrorText(&error));
    return;
  }
  BuildIndex();
}

ZipResourceProvider::ZipResourceProvider(base::Bytes data) : data_(std::move(data)) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(data_.data(), data_.size(), 0, &error);
  if (source) {
    archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive_) zip_source_free(source);
  }
  if (!archive_) {
    base::LogError("Unable to read zip, error: " + ErrorText(&error));
    base::Bytes().swap(data_);
    return;
  }
  zip_error_fini(&error);
  BuildIndex();
}

ZipResourceProvider::~ZipResourceProvider() {
  if (archive_) zip_discard(archive_);
}

void ZipResourceProvider::BuildIndex() {
  const zip_int64_t count = zip_get_num_entries(archive_, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    // Raw names, read as UTF-8 whatever the entry's language-encoding flag says.
    const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (!name || !*name) continue;
    const std::string entry(name);
    if (entry.back() == '/') continue;  // a directory
    index_.emplace(base::ToLowerInvariant(entry), static_cast<std::uint64_t>(i));
  }
}

void ZipResourceProvider::LoadDataImplementation(const std::string& path,
                                                 BytesCallback callback) {
  if (path.empty() || !archive_) {
    callback(std::nullopt);
    return;
  }
  auto found = index_.find(base::ToLowerInvariant(path));
  if (found == index_.end()) {
    callback(std::nullopt);
    return;
  }
  const zip_uint64_t entry = found->second;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(archive_, entry, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
    base::LogError("Unable to read zip entry " + path + ": " + zip_strerror(archive_));
    callback(std::nullopt);
    return;
  }
  if (st.size > kMaxEntrySize) {
    base::LogError("Zip entry " + path + " declares " + std::to_string(st.size) +
                   " bytes, more than the limit of " + std::to_string(kMaxEntrySize));
    callback(std::nullopt);
    return;
  }
  zip_file_t* file = zip_fopen_index(archive_, entry, 0);
  if (!file) {
    base::LogError("Unable to read zip entry " + path + ": " + zip_strerror(archive_));
    callback(std::nullopt);
    return;
  }
  // The declared size is only a claim: the buffer grows with the data that really arrives, so
  // a small archive that declares a huge entry costs what it holds, not what it claims.
  base::Bytes bytes;
  zip_uint64_t done = 0;
  bool ok = true;
  while (done < st.size) {
    const zip_uint64_t chunk = std::min<zip_uint64_t>(st.size - done, kReadChunk);
    bytes.resize(static_cast<std::size_t>(done + chunk));  // grows geometrically
    const zip_int64_t n = zip_fread(file, bytes.data() + done, chunk);
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<zip_uint64_t>(n);
  }
  bytes.resize(static_cast<std::size_t>(done));
  // One more read reaches the end of the entry, where the checksum is verified.
  std::uint8_t extra = 0;
  if (ok && zip_fread(file, &extra, 1) != 0) ok = false;
  std::string error = ok ? std::string() : zip_file_strerror(file);
  zip_fclose(file);
  if (!ok) {
    base::LogError("Unable to read zip entry " + path + ": " +
                   (error.empty() || error == "No error" ? "entry shorter than declared" : error));
    callback(std::nullopt);
    return;
  }
  callback(std::move(bytes));
}

}  // namespace Corvanta::Player
