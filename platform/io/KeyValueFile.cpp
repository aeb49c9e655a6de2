/*
 * Converts the entry map to text and back. Encoding escapes tabs and line breaks inside keys and
 * strings, so decoding can split on raw newlines and tabs before it unescapes anything. A wrong
 * header rejects the whole text, while a malformed line costs only itself.
 */
#include "platform/io/KeyValueFile.h"

#include <charconv>

namespace platform::detail {
namespace {

void Escape(std::string_view in, std::string& out) {
  for (char c : in) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
}

// Reverses Escape. A backslash at the end, or before a character that Escape does not produce,
// gives null.
std::optional<std::string> Unescape(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '\\') {
      out += in[i];
      continue;
    }
    if (++i == in.size()) return std::nullopt;
    switch (in[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: return std::nullopt;
    }
  }
  return out;
}

}  // namespace

std::string EncodeEntries(const StoredEntries& entries, std::string_view header) {
  std::string out(header);
  out += '\n';
  for (const auto& [key, value] : entries) {
    if (const auto* s = std::get_if<std::string>(&value)) {
      out += "s\t";
      Escape(key, out);
      out += '\t';
      Escape(*s, out);
    } else if (const auto* i = std::get_if<std::int32_t>(&value)) {
      out += "i\t";
      Escape(key, out);
      out += '\t';
      out += std::to_string(*i);
    } else {
      out += "f\t";
      Escape(key, out);
      out += '\t';
      char buf[64];
      // to_chars ignores the locale and writes no terminating zero, so r.ptr marks the end of the
      // text.
      auto r = std::to_chars(buf, buf + sizeof buf, std::get<float>(value));
      out.append(buf, r.ptr);
    }
    out += '\n';
  }
  return out;
}

std::optional<StoredEntries> DecodeEntries(std::string_view text, std::string_view header,
                                           int& badLines) {
  badLines = 0;
  const auto firstEnd = text.find('\n');
  // Without a newline firstEnd is npos and substr takes the whole text, so a bare header decodes
  // to no entries.
  if (text.substr(0, firstEnd) != header) return std::nullopt;
  StoredEntries entries;
  std::size_t pos = firstEnd == std::string_view::npos ? text.size() : firstEnd + 1;
  while (pos < text.size()) {
    auto end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line.empty()) continue;
    const auto t1 = line.find('\t');
    const auto t2 = t1 == std::string_view::npos ? t1 : line.find('\t', t1 + 1);
    // The tag is one character, so the first tab must be at index 1. For tag i, key vol and value
    // 5, the tabs are at 1 and 5: the key is substr(2, 3) and the value starts at 6.
    if (t1 != 1 || t2 == std::string_view::npos) {
      ++badLines;
      continue;
    }
    const char type = line[0];
    auto key = Unescape(line.substr(2, t2 - 2));
    const std::string_view raw = line.substr(t2 + 1);
    if (!key) {
      ++badLines;
      continue;
    }
    if (type == 's') {
      auto v = Unescape(raw);
      if (!v) {
        ++badLines;
        continue;
      }
      entries.Set(*key, std::move(*v));
    } else if (type == 'i') {
      std::int32_t v = 0;
      auto r = std::from_chars(raw.data(), raw.data() + raw.size(), v);
      // from_chars stops at the first character it cannot use, so r.ptr must reach the end: "12x"
      // is a bad line, not 12. A value outside 32 bits sets r.ec.
      if (r.ec != std::errc() || r.ptr != raw.data() + raw.size()) {
        ++badLines;
        continue;
      }
      entries.Set(*key, v);
    } else if (type == 'f') {
      float v = 0;
      auto r = std::from_chars(raw.data(), raw.data() + raw.size(), v);
      if (r.ec != std::errc() || r.ptr != raw.data() + raw.size()) {
        ++badLines;
        continue;
      }
      entries.Set(*key, v);
    } else {
      // An unknown tag is counted and its entry dropped, so encoding the result again loses that
      // line.
      ++badLines;
    }
  }
  return entries;
}

}  // namespace platform::detail
