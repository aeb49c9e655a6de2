/*
 * Stores header fields in a plain vector and searches it from the front, comparing names letter by
 * letter in ASCII lower case. A response head is fed in one line at a time, in order, because a
 * folded line extends whichever field came before it. A status line empties the list, so one
 * object can take several responses in a row.
 */
#include "platform/net/HttpHeaders.h"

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
  std::erase_if(fields_, [&](const Field& f) { return HeaderNameEquals(f.first, name); });
  fields_.emplace_back(std::string(name), std::move(value));
}

bool HttpHeaders::AddResponseLine(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  // After an interim response and then a final one, just the final one's fields remain.
  if (line.starts_with("HTTP/")) {
    Clear();
    return true;
  }
  // This test must come before line.front(), which needs a non-empty view.
  if (line.empty()) return false;
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  if (blank(line.front())) {
    while (!line.empty() && blank(line.front())) line.remove_prefix(1);
    // The fold's leading blanks become one space: "a" continued by "   b" reads "a b".
    AppendToLast(" ");
    AppendToLast(line);
    return false;
  }
  // The first colon splits the line, so "Host: h:80" gives the value "h:80".
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  std::string_view value = line.substr(colon + 1);
  while (!value.empty() && blank(value.front())) value.remove_prefix(1);
  while (!value.empty() && blank(value.back())) value.remove_suffix(1);
  Add(std::string(line.substr(0, colon)), std::string(value));
  return false;
}

const std::string* HttpHeaders::Find(std::string_view name) const {
  for (const Field& f : fields_) {
    if (HeaderNameEquals(f.first, name)) return &f.second;
  }
  return nullptr;
}

}  // namespace platform
