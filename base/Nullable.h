#pragma once
// Values that stored files and the wire can hold as null. Null is not empty: an absent
// string is std::nullopt, an empty one is "".
#include <optional>
#include <string>
#include <vector>

#include "base/OrderedMap.h"

namespace base {

using NullableString = std::optional<std::string>;

template <class T>
using NullableList = std::optional<std::vector<T>>;

template <class K, class V>
using NullableDict = std::optional<OrderedMap<K, V>>;

// The text of a nullable string, "" for null.
inline const std::string& OrEmpty(const NullableString& s) {
  static const std::string empty;
  return s ? *s : empty;
}

inline bool IsNullOrEmpty(const NullableString& s) { return !s || s->empty(); }

}  // namespace base
