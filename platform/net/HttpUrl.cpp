/*
 * Turns text into a checked HttpUrl and decides whether one URL lies below another. ParseHttpUrl
 * lets libcurl split the text, then lower-cases the scheme and host so that SameOrigin can compare
 * plain strings. IsWithin first requires the same origin, then brings both paths to one comparable
 * spelling before testing the prefix. Failure at any stage gives null or false, so a URL that
 * can't be understood is not within anything.
 */
#include "platform/net/HttpUrl.h"

#include <curl/curl.h>

#include <cctype>

namespace platform {

namespace {

std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// Copies one part out of the handle and frees libcurl's own string with curl_free. On failure
// `out` keeps its old value, which is why the caller clears the query itself.
bool GetPart(CURLU* u, CURLUPart part, unsigned flags, std::string& out) {
  char* value = nullptr;
  const CURLUcode rc = curl_url_get(u, part, &value, flags);
  if (rc != CURLUE_OK) return false;
  out = value ? value : "";
  curl_free(value);
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsUnreserved(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// The path as a server compares it: escapes of unreserved characters decoded (they mean the
// same decoded or not), other escapes kept upper-cased. None when the path hides a separator
// (an escaped '/' or backslash, or a literal backslash) or still holds a "." or ".." segment, which
// only an escape can leave after curl has resolved the literal ones: a server that decodes
// them could climb out of any prefix.
std::optional<std::string> ComparablePath(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    const char c = path[i];
    if (c == '\\') return std::nullopt;
    // A '%' without two hex digits after it falls through and is copied as it stands.
    if (c == '%' && i + 2 < path.size()) {
      const int hi = HexValue(path[i + 1]);
      const int lo = HexValue(path[i + 2]);
      if (hi >= 0 && lo >= 0) {
        // "%7e" is 7 * 16 + 14 = 126, a '~', and is written decoded; "%c3" is not unreserved and
        // becomes "%C3", so both letter cases compare equal.
        const char decoded = static_cast<char>(hi * 16 + lo);
        if (decoded == '/' || decoded == '\\') return std::nullopt;
        if (IsUnreserved(decoded)) {
          out += decoded;
        } else {
          out += '%';
          out += static_cast<char>(std::toupper(static_cast<unsigned char>(path[i + 1])));
          out += static_cast<char>(std::toupper(static_cast<unsigned char>(path[i + 2])));
        }
        i += 2;
        continue;
      }
    }
    out += c;
  }
  // The segments are checked after decoding, since "%2e%2e" becomes ".." only then. The loop runs
  // while start <= size so that the last segment is checked too, even when empty.
  for (std::size_t start = 0; start <= out.size();) {
    std::size_t end = out.find('/', start);
    if (end == std::string::npos) end = out.size();
    const std::string_view segment = std::string_view(out).substr(start, end - start);
    if (segment == "." || segment == "..") return std::nullopt;
    start = end + 1;
  }
  return out;
}

}  // namespace

bool HttpUrl::IsWithin(const HttpUrl& base) const {
  if (!SameOrigin(base)) return false;
  const std::optional<std::string> own = ComparablePath(this->path);
  const std::optional<std::string> under = ComparablePath(base.path);
  if (!own || !under) return false;
  const std::string& path = *own;
  std::string_view prefix = *under;
  // A base at the root holds every path of the origin that passed the checks above.
  if (prefix.empty() || prefix == "/") return true;
  // Dropping the final '/' lets "/data/" contain "/data" itself, and leaves the boundary for the
  // last test to check.
  if (prefix.back() == '/') prefix.remove_suffix(1);
  if (!std::string_view(path).starts_with(prefix)) return false;
  // With the prefix "/data", "/data/x" has '/' at index 5 and passes, while "/database" has 'b'
  // there and fails.
  return path.size() == prefix.size() || path[prefix.size()] == '/';
}

std::optional<HttpUrl> ParseHttpUrl(std::string_view text) {
  if (!HasUrlScheme(text)) return std::nullopt;
  CURLU* u = curl_url();
  if (!u) return std::nullopt;
  std::optional<HttpUrl> out;
  const std::string s(text);
  if (curl_url_set(u, CURLUPART_URL, s.c_str(), 0) == CURLUE_OK) {
    HttpUrl url;
    std::string port;
    // CURLU_DEFAULT_PORT makes curl report 443 for an https URL without a port; otherwise the call
    // would fail and the URL be refused.
    if (GetPart(u, CURLUPART_SCHEME, 0, url.scheme) && GetPart(u, CURLUPART_HOST, 0, url.host) &&
        GetPart(u, CURLUPART_PORT, CURLU_DEFAULT_PORT, port) &&
        GetPart(u, CURLUPART_PATH, 0, url.path)) {
      url.scheme = Lower(url.scheme);
      url.host = Lower(url.host);
      if (!GetPart(u, CURLUPART_QUERY, 0, url.query)) url.query.clear();
      try {
        url.port = std::stoi(port);
      } catch (const std::exception&) {
        // The port > 0 test below turns this into a null result.
        url.port = -1;
      }
      if ((url.scheme == "http" || url.scheme == "https") && !url.host.empty() && url.port > 0) {
        if (url.path.empty()) url.path.push_back('/');
        out = std::move(url);
      }
    }
  }
  curl_url_cleanup(u);
  return out;
}

bool HasUrlScheme(std::string_view text) {
  // RFC 3986: ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":"
  const std::size_t colon = text.find(':');
  // Requiring two characters before the colon also turns away text that begins with ':'.
  if (colon == std::string_view::npos || colon < 2) return false;  // "C:" is a drive, not a scheme
  for (std::size_t i = 0; i < colon; ++i) {
    const char c = text[i];
    const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (!(alpha || (i > 0 && other))) return false;
  }
  return true;
}

}  // namespace platform
