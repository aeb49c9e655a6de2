// Fuzzes what the HTTP layer reads from outside: response head lines (server answers) and
// URLs (from data and redirects), with the checks built on them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/net/HttpClient.h"
#include "platform/net/HttpHeaders.h"
#include "platform/net/HttpUrl.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::HttpHeaders headers;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    end = end == std::string_view::npos ? text.size() : end + 1;
    headers.AddResponseLine(text.substr(start, end - start));
    start = end;
  }
  for (const auto& [name, value] : headers) {
    if (headers.Find(name) == nullptr) __builtin_trap();
    (void)value;
  }
  if (const auto url = platform::ParseHttpUrl(text)) {
    // Its path always begins with '/', and a URL lies within itself unless its path hides a
    // separator or a dot segment behind an escape or a backslash.
    if (url->path.empty() || url->path.front() != '/') __builtin_trap();
    const bool disguised = url->path.find_first_of("%\\") != std::string::npos;
    if (!url->IsWithin(*url) && !disguised) __builtin_trap();
    (void)platform::IsLoopbackHost(url->host);
  }
  (void)platform::IsLoopbackHost(text);
  return 0;
}
