#pragma once
// Free storage for the downloader's space check.
#include <cstdint>

namespace platform {

class DiskSpaceQuery {
 public:
  // Free megabytes on the storage that holds the app's persistent data (`external` picks
  // the shared storage on devices that have one; here both are the same). Negative when
  // unknown: a failing query gives -1 instead of an exception, since callers treat a negative
  // answer as "unknown" and go on.
  static std::int32_t GetAvailableSpace(bool external);
};

}  // namespace platform
