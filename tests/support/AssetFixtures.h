#pragma once
// Reading the asset fixtures of tests/fixtures/assets/ (made by tools/make-asset-fixtures.py).
#include <dirent.h>

#include <fstream>
#include <iterator>
#include <string>

#include "base/Bytes.h"

namespace testing_assets {

inline std::string FixturePath(const std::string& relative) {
  return std::string(CORVANTA_SOURCE_DIR) + "/tests/fixtures/assets/" + relative;
}

inline base::Bytes ReadFixture(const std::string& relative) {
  std::ifstream in(FixturePath(relative), std::ios::binary);
  return base::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Open file descriptors of this process, to show that a loader closes what it opened.
inline int OpenFds() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d)) ++n;
    closedir(d);
  }
  return n;
}

}  // namespace testing_assets
