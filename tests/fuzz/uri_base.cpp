// The base-address check of the URI provider, as content data and redirects exercise it: the
// input is a base address, a line feed, then a resource path (relative or absolute). Whatever
// address the provider accepts must stay below the base as a server that decodes every escape,
// takes a backslash for a slash and resolves dot segments would read it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "platform/net/HttpUrl.h"
#include "player/data/UriResourceProvider.h"

using fuzzsupport::Check;

namespace {

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The path's segments as a lenient server sees them: every escape decoded once, '\' read as
// '/', "." dropped and ".." climbing.
std::vector<std::string> ServerSegments(std::string path) {
  {
    std::string decoded;
    for (std::size_t i = 0; i < path.size(); ++i) {
      if (path[i] == '%' && i + 2 < path.size() && Hex(path[i + 1]) >= 0 && Hex(path[i + 2]) >= 0) {
        decoded += static_cast<char>(Hex(path[i + 1]) * 16 + Hex(path[i + 2]));
        i += 2;
      } else {
        decoded += path[i];
      }
    }
    path = decoded;
  }
  std::vector<std::string> out;
  std::string segment;
  auto flush = [&] {
    if (segment == "..") {
      if (!out.empty()) out.pop_back();
    } else if (!segment.empty() && segment != ".") {
      out.push_back(segment);
    }
    segment.clear();
  };
  for (char c : path) {
    if (c == '/' || c == '\\') {
      flush();
    } else {
      segment += c;
    }
  }
  flush();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::Quiet();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = input.find('\n');
  if (cut == std::string_view::npos) return 0;
  const std::string baseText(input.substr(0, cut));
  const std::string path(input.substr(cut + 1));
  const auto base = platform::ParseHttpUrl(baseText);

  Corvanta::Player::UriResourceProvider provider(baseText, false);
  base::NullableString address;
  Check(provider.TryGetLocalPath(path, address));
  if (!base || !address) return 0;
  const auto url = platform::ParseHttpUrl(*address);
  Check(url.has_value());
  Check(url->SameOrigin(*base));
  // Every segment of the base (as a server reads it) begins the accepted address.
  const std::vector<std::string> under = ServerSegments(base->path);
  const std::vector<std::string> got = ServerSegments(url->path);
  Check(got.size() >= under.size());
  for (std::size_t i = 0; i < under.size(); ++i) Check(got[i] == under[i]);
  return 0;
}
