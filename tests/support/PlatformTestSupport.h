#pragma once
// Shared fixture pieces for platform tests: a fresh App per test and a private temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/Log.h"
#include "platform/core/App.h"
#include "platform/io/FileSystem.h"
#include "support/TempFolder.h"

namespace platform::testing {

// Each test gets a new App and its own app folders; everything is torn down afterwards.
class PlatformTest : public FoldersTest {
 protected:
  void SetUp() override {
    App::Reset();
    FoldersTest::SetUp();
  }
  void TearDown() override {
    App::Reset();
    FoldersTest::TearDown();
  }
  App& app() { return App::Current(); }
  void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) app().Tick(dt);
  }
};

}  // namespace platform::testing
