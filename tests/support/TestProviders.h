#pragma once
// Providers and fixtures for the resource and asset tests.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "support/PlatformTestSupport.h"
#include "base/Bytes.h"
#include "player/data/ResourceProvider.h"

namespace testing_data {

inline std::string AssetFixture(const std::string& relative) {
  return std::string(CORVANTA_SOURCE_DIR) + "/tests/fixtures/assets/" + relative;
}

inline base::Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return base::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline base::Bytes Raw(std::initializer_list<int> bytes) {
  base::Bytes out;
  for (int b : bytes) out.push_back(static_cast<std::uint8_t>(b));
  return out;
}

// Files held in memory; loads complete at once unless `deferred`, in which case they wait
// in `pending` until Complete() runs them.
class MemoryProvider : public Corvanta::Player::ResourceProvider {
 public:
  std::map<std::string, base::Bytes> files;
  std::map<std::string, int> loads;
  bool deferred = false;
  std::vector<std::function<void()>> pending;

  using ResourceProvider::LoadDataImplementation;
  void LoadDataImplementation(const std::string& path, BytesCallback callback) override {
    ++loads[path];
    auto run = [this, path, callback = std::move(callback)] {
      auto it = files.find(path);
      callback(it == files.end() ? std::nullopt : std::optional<base::Bytes>(it->second));
    };
    if (deferred) {
      pending.push_back(std::move(run));
    } else {
      run();
    }
  }

  void Complete() {
    auto now = std::move(pending);
    pending.clear();
    for (auto& f : now) f();
  }
};

// A temporary directory removed at the end of the test, with a way to put files in it.
class TempDir : public platform::testing::TempFolder {
 public:
  void Write(const std::string& relative, const std::string& content) const {
    const std::filesystem::path p = std::filesystem::path(path()) / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
  }
};

}  // namespace testing_data
