// The directory provider on a tree built from the input, as a damaged or hostile download of
// content could leave it: each input line makes an entry below the root or asks for a path.
//   f NAME<TAB>CONTENT   a file          d NAME           a folder
//   l NAME<TAB>TARGET    a symbolic link (TARGET may climb out; "@" stands for the folder
//                        beside the root, which holds secret.txt)
//   p NAME               a named pipe    anything else    a path to load, list and locate
// Nothing outside the root is ever served or located, nothing blocks (run with -timeout), and
// every listed path loads.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "player/data/DirectoryResourceProvider.h"
#include "player/data/ResourceProvider.h"

using Corvanta::Player::DirectoryResourceProvider;
using Corvanta::Player::ResourceBuffer;
using Corvanta::Player::ResourceProvider;
using fuzzsupport::Check;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSecret = "OUTSIDE-THE-ROOT";

const fs::path& Top() {
  static const fs::path top = fs::temp_directory_path() / ("corvanta-fuzz-dir-" + std::to_string(::getpid()));
  return top;
}

// Names used to build the tree stay inside it (the target's own writes must not escape).
bool Buildable(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.size() > 200) return false;
  for (std::size_t start = 0; start <= name.size();) {
    std::size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

void Build(const fs::path& root, std::string_view line, std::vector<std::string>& asks) {
  if (line.size() < 2 || line[1] != ' ') {
    asks.emplace_back(line);
    return;
  }
  const std::string rest(line.substr(2));
  const std::size_t tab = rest.find('\t');
  const std::string name = rest.substr(0, tab);
  const std::string value = tab == std::string::npos ? std::string() : rest.substr(tab + 1);
  asks.push_back(name);
  if (!Buildable(name)) return;
  const fs::path at = root / name;
  std::error_code ec;
  fs::create_directories(at.parent_path(), ec);
  switch (line[0]) {
    case 'f': std::ofstream(at, std::ios::binary) << value; break;
    case 'd': fs::create_directories(at, ec); break;
    case 'p': ::mkfifo(at.c_str(), 0600); break;
    case 'l': {
      std::string target = value;
      if (!target.empty() && target.front() == '@') target = (Top() / "outside").string() + target.substr(1);
      fs::create_symlink(target, at, ec);
      break;
    }
    default: asks.back() = std::string(line);
  }
}

bool Secret(const base::ByteSpan bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()).find(kSecret) != std::string_view::npos;
}

void Ask(const std::shared_ptr<ResourceProvider>& provider, const fs::path& realRoot, const std::string& path) {
  std::optional<base::Bytes> bytes;
  ResourceProvider::LoadData(provider, path,
                             ResourceProvider::BytesCallback([&](std::optional<base::Bytes> b) { bytes = std::move(b); }));
  if (bytes) Check(!Secret(*bytes));
  ResourceProvider::LoadData(provider, path, ResourceProvider::BufferCallback([&](ResourceBuffer buffer) {
                               Check(buffer.IsNull() == !bytes);
                               if (bytes) Check(!Secret(buffer.Content()));
                             }));
  const auto local = ResourceProvider::TryGetLocalPath(provider, path);
  if (local.path) {
    std::error_code ec;
    const fs::path real = fs::weakly_canonical(*local.path, ec);
    Check(!ec);
    const std::string r = real.string(), top = realRoot.string();
    Check(r.compare(0, top.size(), top) == 0 && (r.size() == top.size() || r[top.size()] == '/'));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::Quiet();
  std::error_code ec;
  const fs::path root = Top() / "root";
  fs::remove_all(Top(), ec);
  fs::create_directories(root);
  fs::create_directories(Top() / "outside");
  std::ofstream(Top() / "outside" / "secret.txt") << kSecret;

  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> asks;
  std::size_t start = 0;
  for (int lines = 0; start < input.size() && lines < 32; ++lines) {
    std::size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    Build(root, input.substr(start, end - start), asks);
    start = end + 1;
  }

  auto provider = std::make_shared<DirectoryResourceProvider>(root.string());
  const fs::path realRoot = fs::canonical(root);
  for (const std::string& path : asks) Ask(provider, realRoot, path);
  for (const std::string& sub : {std::string(), asks.empty() ? std::string("x") : asks.front()}) {
    base::NullableList<std::string> listed;
    ResourceProvider::List(provider, sub, [&](base::NullableList<std::string> l) { listed = std::move(l); }, true);
    if (!listed) continue;
    for (std::string p : *listed) {
      if (!p.empty() && p.front() == '/') p.erase(0, 1);  // listed relative to the root
      Ask(provider, realRoot, p);
      std::optional<base::Bytes> bytes;
      ResourceProvider::LoadData(provider, p, ResourceProvider::BytesCallback([&](std::optional<base::Bytes> b) {
                                   bytes = std::move(b);
                                 }));
      Check(bytes.has_value());  // what is listed is a file that loads
    }
  }
  return 0;
}
