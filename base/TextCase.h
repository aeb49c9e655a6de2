#pragma once
// Culture-invariant lower case of UTF-8 text, one code point at a time (simple case mapping,
// no length-changing special cases), for case-insensitive names such as archive entries.
#include <string>
#include <string_view>

namespace base {

std::string ToLowerInvariant(std::string_view utf8);

}  // namespace base
