#pragma once
// Absolute http and https URLs as libcurl reads them, so that checks on a URL (its origin, a
// path prefix) see exactly what the client will fetch. Dot segments are resolved and the
// scheme and host are lower case; the port is filled in from the scheme when not given.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct HttpUrl {
  std::string scheme;  // "http" or "https"
  std::string host;    // IPv6 literals keep their brackets
  int port = 0;
  std::string path;    // begins with '/'
  std::string query;   // without '?'; empty when none

  // Same scheme, host and port.
  bool SameOrigin(const HttpUrl& other) const {
    return scheme == other.scheme && host == other.host && port == other.port;
  }
  // Same origin, and this URL's path is `base`'s path or lies below it (the prefix ends at a
  // '/' boundary, so "/data" does not contain "/database"). Paths are compared as a server
  // reads them: escapes of unreserved characters decoded ("%76%31" is "v1"); a path that hides
  // a separator (an escaped '/' or a backslash) or a dot segment ("%2e%2e") is never within.
  bool IsWithin(const HttpUrl& base) const;
};

// Null unless `text` is an absolute http or https URL with a host.
std::optional<HttpUrl> ParseHttpUrl(std::string_view text);
// Whether `text` is an absolute URL of any scheme (scheme ":" ...), as opposed to a path.
bool HasUrlScheme(std::string_view text);

}  // namespace platform
