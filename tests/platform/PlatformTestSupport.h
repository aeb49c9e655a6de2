#pragma once
// Shared fixture pieces for platform tests: a fresh App per test and a private temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/Log.h"
#include "platform/App.h"
#include "platform/FileSystem.h"

namespace platform::testing {

class TempFolder {
 public:
  TempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "corvanta-test-XXXXXX").string();
    char* made = ::mkdtemp(tmpl.data());
    EXPECT_NE(made, nullptr);
    path_ = tmpl;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

 private:
  std::string path_;
};

// Each test gets a new App and its own app folders; everything is torn down afterwards.
class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App::Reset();
    SetAppFolders({temp / "data", temp / "readonly", temp / "cache"});
  }
  void TearDown() override {
    App::Reset();
    ResetAppFolders();
  }
  App& app() { return App::Current(); }
  void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) app().Tick(dt);
  }

  TempFolder temp;
};

}  // namespace platform::testing
