#pragma once
// An ordered list of HTTP header fields. Names compare without regard to ASCII letter case;
// the order of fields is kept as sent or received.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

bool HeaderNameEquals(std::string_view a, std::string_view b);

class HttpHeaders {
 public:
  using Field = std::pair<std::string, std::string>;

  HttpHeaders() = default;
  HttpHeaders(std::initializer_list<Field> fields) : fields_(fields) {}

  void Add(std::string name, std::string value) {
    fields_.emplace_back(std::move(name), std::move(value));
  }
  // Replaces every field of that name by one (added at the end when there was none).
  void Set(std::string_view name, std::string value);
  // The value of the first field of that name, or null.
  const std::string* Find(std::string_view name) const;
  bool Has(std::string_view name) const { return Find(name) != nullptr; }
  void Clear() { fields_.clear(); }
  // Reads one line of a response head as it arrives (CR LF optional). A status line
  // ("HTTP/...") starts a new response: the fields so far are dropped and true is returned.
  // Field lines are added with surrounding blanks trimmed, folded lines continue the last
  // field, and anything else is ignored.
  bool AddResponseLine(std::string_view line);
  // Continues the value of the last field (a folded header line); nothing when empty.
  void AppendToLast(std::string_view more) {
    if (!fields_.empty()) fields_.back().second.append(more);
  }

  std::size_t size() const { return fields_.size(); }
  bool empty() const { return fields_.empty(); }
  auto begin() const { return fields_.begin(); }
  auto end() const { return fields_.end(); }
  const std::vector<Field>& Fields() const { return fields_; }

  bool operator==(const HttpHeaders&) const = default;

 private:
  std::vector<Field> fields_;
};

}  // namespace platform
