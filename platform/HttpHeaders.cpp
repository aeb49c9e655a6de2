/*
 * Keeps header fields in a list where names match regardless of ASCII case; Set replaces every
 * field of the given name, and Find returns the first match or null.
 */
#include "platform/HttpHeaders.h"

#include <algorithm>

namespace platform {

namespace {
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool HeaderNameEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

void HttpHeaders::Set(std::string_view name, std::string value) {
  // Replacing a header moves it to the end, since the old entry is erased before the new one is
  // appended.
  std::erase_if(fields_, [&](const Field& f) { return HeaderNameEquals(f.first, name); });
  fields_.emplace_back(std::string(name), std::move(value));
}

const std::string* HttpHeaders::Find(std::string_view name) const {
  for (const Field& f : fields_) {
    if (HeaderNameEquals(f.first, name)) return &f.second;
  }
  return nullptr;
}

}  // namespace platform
