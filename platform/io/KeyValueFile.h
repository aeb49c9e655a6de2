#pragma once
// The text format shared by stored settings and the credential store: a header line, then one
// entry per line as "<type>\t<key>\t<value>" with type s (string), i (32-bit int) or f (float);
// backslash, tab, CR and LF in keys and values are escaped as \\ \t \r \n. Floats are written
// in the shortest form that reads back to the same value ('.' decimal point).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/OrderedMap.h"

namespace platform::detail {

using StoredValue = std::variant<std::string, std::int32_t, float>;
using StoredEntries = base::OrderedMap<std::string, StoredValue>;

std::string EncodeEntries(const StoredEntries& entries, std::string_view header);
// Null when the header line is not `header`. Lines that cannot be read are skipped and
// counted in `badLines`.
std::optional<StoredEntries> DecodeEntries(std::string_view text, std::string_view header,
                                           int& badLines);

}  // namespace platform::detail
