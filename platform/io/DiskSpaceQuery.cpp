#include "platform/io/DiskSpaceQuery.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>

#include "base/Log.h"
#include "platform/io/FileSystem.h"

namespace platform {

std::int32_t DiskSpaceQuery::GetAvailableSpace(bool /*external*/) {
  try {
    // The data folder may not exist yet on a first start; ask about the nearest existing
    // folder above it, which is on the same storage.
    std::error_code ec;
    std::filesystem::path at = GetAppFolders().persistentData;
    if (at.empty()) at = ".";
    at = std::filesystem::absolute(at, ec);
    if (ec) return -1;
    while (!at.empty() && !std::filesystem::exists(at, ec) && at.has_parent_path() &&
           at.parent_path() != at) {
      at = at.parent_path();
    }
    const std::int64_t mb = FreeDiskSpaceMb(at.string());
    if (mb < 0) return -1;
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(mb, std::numeric_limits<std::int32_t>::max()));
  } catch (const std::exception& e) {
    base::LogWarning(std::string("Free disk space unknown: ") + e.what());
    return -1;
  }
}

}  // namespace platform
