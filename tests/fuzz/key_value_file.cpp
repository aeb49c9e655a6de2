// Stored settings and credentials as read back from disk: decoding arbitrary text must never
// crash, and whatever decodes encodes to text that decodes to the same entries without a bad
// line.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/io/KeyValueFile.h"

using platform::detail::DecodeEntries;
using platform::detail::EncodeEntries;
using platform::detail::StoredEntries;
using platform::detail::StoredValue;

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// Floats compare by their bits, so that a stored NaN counts as kept.
bool SameValue(const StoredValue& a, const StoredValue& b) {
  if (a.index() != b.index()) return false;
  if (const auto* fa = std::get_if<float>(&a)) {
    const float fb = std::get<float>(b);
    return std::memcmp(fa, &fb, sizeof fb) == 0;
  }
  return a == b;
}

bool SameEntries(const StoredEntries& a, const StoredEntries& b) {
  if (a.size() != b.size()) return false;
  auto ib = b.begin();
  for (auto ia = a.begin(); ia != a.end(); ++ia, ++ib) {
    if (ia->first != ib->first || !SameValue(ia->second, ib->second)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static constexpr std::string_view kHeaders[] = {"corvanta-stored-settings 1",
                                                  "corvanta-credentials 1"};
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (std::string_view header : kHeaders) {
    int bad = -1;
    auto entries = DecodeEntries(text, header, bad);
    Check(bad >= 0);
    if (!entries) continue;
    const std::string encoded = EncodeEntries(*entries, header);
    int badAgain = -1;
    auto again = DecodeEntries(encoded, header, badAgain);
    Check(again && badAgain == 0 && SameEntries(*entries, *again));
  }
  return 0;
}
