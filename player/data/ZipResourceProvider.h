#pragma once
// Files inside a zip archive, found by name without regard to letter case. Entry names are
// read as UTF-8. Loads complete before the loading call returns; there is no listing and
// there are no local paths.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "base/Bytes.h"
#include "player/data/ResourceProvider.h"

struct zip;

namespace Corvanta::Player {

class ZipResourceProvider : public ResourceProvider {
 public:
  // An entry declaring a larger uncompressed size is refused before anything is allocated;
  // below it, the buffer grows with the data read, whatever the entry declares.
  static constexpr std::uint64_t kMaxEntrySize = std::uint64_t{512} << 20;

  // Opens the archive at `path`. A failure is logged once ("Unable to read zip file ...");
  // the provider then answers null for every path.
  explicit ZipResourceProvider(const std::string& path);
  // An archive held in memory (the provider keeps the bytes).
  explicit ZipResourceProvider(base::Bytes data);
  ~ZipResourceProvider() override;
  ZipResourceProvider(const ZipResourceProvider&) = delete;
  ZipResourceProvider& operator=(const ZipResourceProvider&) = delete;

  // False when the archive could not be opened.
  bool IsOpen() const { return archive_ != nullptr; }

  using ResourceProvider::LoadDataImplementation;
  void LoadDataImplementation(const std::string& path, BytesCallback callback) override;

 private:
  void BuildIndex();

  base::Bytes data_;
  struct zip* archive_ = nullptr;
  // Lower-cased entry name → entry number; the first of equal lower-cased names wins.
  std::unordered_map<std::string, std::uint64_t> index_;
};

}  // namespace Corvanta::Player
