/*
 * Turns a resource path into an HTTP address and hands it to the shared downloader.
 * TryGetLocalPath makes the decision and returns true in every case, so a refusal shows only as a
 * null localPath. LoadDataImplementation answers that null with a null result at once, before any
 * request starts.
 */
#include "player/data/UriResourceProvider.h"

#include "base/Log.h"
#include "platform/net/HttpUrl.h"
#include "player/data/ResourceDownloader.h"

namespace Corvanta::Player {

UriResourceProvider::UriResourceProvider(const std::string& path, bool allowCross)
    : allowCrossPath(allowCross) {
  // A path that does not parse leaves baseAddress_ null, which switches off joining and the
  // containment check alike.
  if (platform::ParseHttpUrl(path)) baseAddress_ = path;
}

bool UriResourceProvider::TryGetLocalPath(const std::string& path,
                                          base::NullableString& localPath) {
  localPath.reset();
  if (!baseAddress_) {
    localPath = path;
    return true;
  }
  if (platform::HasUrlScheme(path)) {
    if (allowCrossPath) {
      localPath = path;
      return true;
    }
    const auto url = platform::ParseHttpUrl(path);
    const auto base = platform::ParseHttpUrl(*baseAddress_);
    if (url && base && url->IsWithin(*base)) {
      localPath = path;
    } else {
      base::LogWarning("UriResourceProvider: refused " + path + ": outside the base address");
    }
    return true;
  }
  // Refused here without a log line of its own; localPath is still null from the reset above.
  if (!IsSafeRelativePath(path)) return true;
  // Escapes the server decodes ("%2e%2e", "%2f") must not climb out of the base either.
  std::string joined = JoinPath(*baseAddress_, path);
  const auto url = platform::ParseHttpUrl(joined);
  const auto base = platform::ParseHttpUrl(*baseAddress_);
  // An address that fails to parse on either side counts as outside the base.
  if (url && base && url->IsWithin(*base)) {
    localPath = std::move(joined);
  } else {
    base::LogWarning("UriResourceProvider: refused " + path + ": outside the base address");
  }
  return true;
}

void UriResourceProvider::LoadDataImplementation(const std::string& path, BytesCallback callback) {
  if (!callback) return;
  base::NullableString address;
  if (!path.empty()) TryGetLocalPath(path, address);
  if (!address || address->empty()) {
    callback(std::nullopt);
    return;
  }
  ResourceDownloader::ForUriProviders().Download(*address, maxConnections, std::move(callback));
}

}  // namespace Corvanta::Player
