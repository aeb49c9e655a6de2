#pragma once
// A private temporary folder for one test, removed with everything in it afterwards, and a
// fixture that points the app folders into one.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/io/FileSystem.h"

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

// Each test gets its own app folders below a private temporary folder.
class FoldersTest : public ::testing::Test {
 protected:
  void SetUp() override { SetAppFolders({temp / "data", temp / "readonly", temp / "cache"}); }
  void TearDown() override { ResetAppFolders(); }

  TempFolder temp;
};

}  // namespace platform::testing
