#pragma once
// Files fetched over HTTP below a base address. A relative resource path is joined to the
// base address and must stay inside it; an absolute URL is used as it is when cross-path loads
// are allowed, otherwise only when it lies inside the base address (same scheme, host and
// port, and a path below the base path at a '/' boundary, compared as platform::HttpUrl's
// IsWithin decodes it). Loads run through the shared ResourceDownloader, at most
// `maxConnections` + 1 at a time, and complete in a later frame.
#include <string>

#include "base/Nullable.h"
#include "player/data/ResourceProvider.h"

namespace Corvanta::Player {

class UriResourceProvider : public ResourceProvider {
 public:
  // No base address: every path is fetched as it is given.
  UriResourceProvider() = default;
  // The base address is set only when `path` is an absolute http(s) URL.
  UriResourceProvider(const std::string& path, bool allowCrossPath);

  const base::NullableString& baseAddress() const { return baseAddress_; }
  bool allowCrossPath = false;
  int maxConnections = 8;

  using ResourceProvider::LoadDataImplementation;
  // Null at once for an empty path or one that resolves to nothing; else the downloaded body,
  // or null on any failure, in a later frame.
  void LoadDataImplementation(const std::string& path, BytesCallback callback) override;
  // The address a path is fetched from (none when refused); always true.
  bool TryGetLocalPath(const std::string& path, base::NullableString& localPath) override;

 private:
  base::NullableString baseAddress_;
};

}  // namespace Corvanta::Player
