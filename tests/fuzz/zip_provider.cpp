// Zip archives held in memory, as downloaded bundles arrive: opening arbitrary bytes, asking
// for the listing and loading every entry the central directory names (as bytes, as a buffer
// and as text) must end without crashing, whatever the archive claims.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Log.h"
#include "player/data/ResourceProvider.h"
#include "player/data/ZipResourceProvider.h"

using Corvanta::Player::ResourceBuffer;
using Corvanta::Player::ResourceProvider;
using Corvanta::Player::ZipResourceProvider;

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// Entry names as the central directory records spell them ("PK\1\2", name length at 28,
// name at 46). The scan is the target's own, so that names the provider refuses are asked
// for too.
std::vector<std::string> CentralDirectoryNames(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i + 46 <= size && names.size() < 16; ++i) {
    if (data[i] != 'P' || data[i + 1] != 'K' || data[i + 2] != 1 || data[i + 3] != 2) continue;
    const std::size_t length = data[i + 28] | (data[i + 29] << 8);
    if (i + 46 + length > size) continue;
    names.emplace_back(reinterpret_cast<const char*>(data + i + 46), length);
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    base::SetLogSink([](base::LogLevel, const std::string&) {});
    return true;
  }();
  (void)quiet;

  auto provider = std::make_shared<ZipResourceProvider>(base::Bytes(data, data + size));
  bool listed = false;
  ResourceProvider::List(provider, "", [&](base::NullableList<std::string>) { listed = true; },
                         false);
  Check(listed);

  std::vector<std::string> names = CentralDirectoryNames(data, size);
  names.emplace_back("missing.txt");
  for (const std::string& name : names) {
    std::optional<base::Bytes> bytes;
    bool called = false;
    ResourceProvider::LoadData(provider, name,
                               ResourceProvider::BytesCallback([&](std::optional<base::Bytes> b) {
                                 called = true;
                                 bytes = std::move(b);
                               }));
    Check(called);
    Check(provider->IsOpen() || !bytes);
    if (bytes) Check(bytes->size() <= ZipResourceProvider::kMaxEntrySize);

    called = false;
    ResourceProvider::LoadData(provider, name,
                               ResourceProvider::BufferCallback([&](ResourceBuffer buffer) {
                                 called = true;
                                 // The same entry gives the same bytes every time.
                                 Check(buffer.IsNull() == !bytes);
                                 if (bytes) {
                                   const base::ByteSpan content = buffer.Content();
                                   Check(base::Bytes(content.begin(), content.end()) == *bytes);
                                 }
                               }));
    Check(called);

    called = false;
    ResourceProvider::LoadText(provider, name, [&](base::NullableString text) {
      called = true;
      Check(!text == !bytes);
    });
    Check(called);
  }
  return 0;
}
