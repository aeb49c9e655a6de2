// tbsd-dump FILE: prints the untyped reading of a binary object image as JSON.
//
// Layout (shared with tools/tbsd.py dump, so that the two can be compared byte for byte):
// two-space indent; an object as {"$type": name, members in stored order}; a list as an
// array; a dictionary as {"$dict": [[key, value], ...]}; an Int as an integer; a Float in the
// shortest %g form that reads back to the same single, always with a '.' or an exponent
// (non-finite values as NaN, Infinity, -Infinity); null as null.
// Exit 0 on success, 2 with a message on a damaged or unreadable image (or a path that is not
// a regular file: a folder, a named pipe), 1 on wrong usage.
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include "base/Log.h"
#include "platform/io/FileSystem.h"
#include "player/data/BinarySerializer.h"

namespace {

using Corvanta::Player::TbsdValue;

void AppendString(std::string& out, const std::string& s) {
  out += '"';
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

std::string FloatText(float x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
  char buf[32];
  for (int p = 1; p <= 9; ++p) {
    std::snprintf(buf, sizeof buf, "%.*g", p, static_cast<double>(x));
    // Parsed as a double, then rounded to single, the same way the Python side checks it.
    if (static_cast<float>(std::strtod(buf, nullptr)) == x) break;
  }
  std::string s = buf;
  if (s.find_first_of(".eE") == std::string::npos) s += ".0";
  return s;
}

void Emit(std::string& out, const TbsdValue& v, int indent);

template <class Items, class EmitItem>
void EmitBlock(std::string& out, char open, char close, const Items& items, int indent,
               EmitItem emitItem) {
  if (items.empty()) {
    out += open;
    out += close;
    return;
  }
  const std::string pad(static_cast<std::size_t>(2 * (indent + 1)), ' ');
  out += open;
  out += '\n';
  bool first = true;
  for (const auto& item : items) {
    if (!first) out += ",\n";
    first = false;
    out += pad;
    emitItem(item);
  }
  out += '\n';
  out.append(static_cast<std::size_t>(2 * indent), ' ');
  out += close;
}

void Emit(std::string& out, const TbsdValue& v, int indent) {
  switch (v.GetKind()) {
    case TbsdValue::Kind::Null: out += "null"; return;
    case TbsdValue::Kind::Int: out += std::to_string(*v.AsInt()); return;
    case TbsdValue::Kind::Float: out += FloatText(*v.AsFloat()); return;
    case TbsdValue::Kind::String: AppendString(out, *v.AsString()); return;
    case TbsdValue::Kind::List:
      EmitBlock(out, '[', ']', *v.AsList(), indent,
                [&](const TbsdValue& e) { Emit(out, e, indent + 1); });
      return;
    case TbsdValue::Kind::Object:
      EmitBlock(out, '{', '}', *v.AsObject(), indent, [&](const auto& member) {
        AppendString(out, member.first);
        out += ": ";
        Emit(out, member.second, indent + 1);
      });
      return;
    case TbsdValue::Kind::Dictionary: {
      // {"$dict": [[key, value], ...]}
      const std::array<int, 1> one = {0};
      EmitBlock(out, '{', '}', one, indent, [&](int) {
        AppendString(out, "$dict");
        out += ": ";
        EmitBlock(out, '[', ']', *v.AsDictionary(), indent + 1, [&](const auto& entry) {
          const std::array<const TbsdValue*, 2> pair = {&entry.first, &entry.second};
          EmitBlock(out, '[', ']', pair, indent + 2, [&](const TbsdValue* e) { Emit(out, *e, indent + 3); });
        });
      });
      return;
    }
  }
}

constexpr const char* kUsage = "usage: tbsd-dump FILE\n";

constexpr const char* kHelp =
    "Prints the untyped reading of a binary object image (a drama data or chapter file) as JSON\n"
    "on standard output, the same layout as tools/tbsd.py dump, so that the two compare byte for\n"
    "byte.\n"
    "\n"
    "  FILE         the image to read\n"
    "  -h, --help   this text\n"
    "\n"
    "Output: two-space indent; an object as {\"$type\": name, members in stored order}; a list\n"
    "as an array; a dictionary as {\"$dict\": [[key, value], ...]}; an Int as an integer; a\n"
    "Float in the shortest form that reads back to the same single, always with a '.' or an\n"
    "exponent (NaN, Infinity, -Infinity for the others); null as null.\n"
    "\n"
    "Exit codes: 0 the image was read; 1 wrong usage; 2 the file cannot be read, is not a\n"
    "regular file, or is not a sound image (the message says what is wrong).\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help")) {
    std::cout << kUsage << "\n" << kHelp;
    return 0;
  }
  if (argc != 2 || (argv[1][0] == '-' && argv[1][1] != '\0')) {
    if (argc == 2) std::cerr << "tbsd-dump: unknown option " << argv[1] << " (a file of that name: ./" << argv[1] << ")\n";
    std::cerr << kUsage << "(tbsd-dump --help says more)\n";
    return 1;
  }
  // The kind of file first, without opening it: a folder or a named pipe is no image (and a
  // pipe would make a plain open wait for a writer).
  const std::string path = argv[1];
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    std::cerr << "tbsd-dump: " << path << " cannot open: " << std::strerror(errno) << "\n";
    return 2;
  }
  if (S_ISDIR(st.st_mode)) {
    std::cerr << "tbsd-dump: " << path << " is a directory\n";
    return 2;
  }
  if (!S_ISREG(st.st_mode)) {
    std::cerr << "tbsd-dump: " << path << " is not a regular file\n";
    return 2;
  }
  base::SetLogLevel(base::LogLevel::Error);
  const std::optional<base::Bytes> read = platform::ReadAllBytes(path);
  if (!read) {
    std::cerr << "tbsd-dump: " << path << " cannot be read\n";
    return 2;
  }
  const base::Bytes& data = *read;
  // The reader logs its failure itself; the tool says it once, in its own words.
  base::SetLogSink([](base::LogLevel, const std::string&) {});
  // A non-null span even for an empty file: empty is a damaged image, not a null one.
  static const std::uint8_t kEmpty = 0;
  const auto root = Corvanta::Player::BinarySerializer::Deserialize(
      data.empty() ? base::ByteSpan(&kEmpty, 0) : base::ByteSpan(data));
  if (!root) {
    std::string error = root.error();
    if (error.rfind("BinarySerializer: ", 0) == 0) error.erase(0, 18);
    while (!error.empty() && error.back() == '\n') error.pop_back();
    std::cerr << "tbsd-dump: " << error << "\n";
    return 2;
  }
  std::string out;
  Emit(out, *root, 0);
  out += '\n';
  std::cout << out;
  return 0;
}
