// The app's private files as read back from disk: unpacking arbitrary bytes must never
// crash or allocate what the header merely claims, and whatever unpacks packs back to bytes
// that unpack to the same data.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Log.h"
#include "player/data/UserDataStore.h"

using Corvanta::Player::UserDataStore;

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    base::SetLogSink([](base::LogLevel, const std::string&) {});
    return true;
  }();
  (void)quiet;

  const base::ByteSpan file(data, size);
  if (auto unpacked = UserDataStore::Unpack(file)) {
    auto again = UserDataStore::Unpack(UserDataStore::Pack(*unpacked));
    Check(again && *again == *unpacked);
  }
  // Any bytes survive a pack and unpack unchanged.
  auto round = UserDataStore::Unpack(UserDataStore::Pack(file));
  Check(round && base::Bytes(file.begin(), file.end()) == *round);
  return 0;
}
