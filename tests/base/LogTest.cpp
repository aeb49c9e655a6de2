#include "base/Log.h"

#include <gtest/gtest.h>

namespace base {
namespace {

class Log_Redaction : public testing::Test {
 protected:
  void TearDown() override { ResetLog(); }
};

TEST_F(Log_Redaction, RegisteredSecretsNeverReachTheSink) {
  LogCapture capture;
  RegisterSecret("s3cr3t-token");
  RegisterSecret("");  // ignored
  LogInfo("auth with s3cr3t-token and again s3cr3t-token");
  LogError("prefix s3cr3t-tok only");  // a part of it is not the secret
  ASSERT_EQ(capture.Lines().size(), 2u);
  EXPECT_EQ(capture.Lines()[0].text, "auth with *** and again ***");
  EXPECT_EQ(capture.Lines()[0].level, LogLevel::Info);
  EXPECT_EQ(capture.Lines()[1].text, "prefix s3cr3t-tok only");
  EXPECT_EQ(capture.Count(LogLevel::Error, "prefix"), 1);
  EXPECT_EQ(capture.Count(LogLevel::Info, "prefix"), 0);
  ForgetSecrets();
  LogWarning("s3cr3t-token");
  EXPECT_EQ(capture.Lines().back().text, "s3cr3t-token");
  EXPECT_EQ(Redacted("abc"), "***");
  EXPECT_EQ(Redacted(""), "(empty)");
}

TEST_F(Log_Redaction, SecretContainingMarkIsReplaced) {
  LogCapture capture;
  RegisterSecret("*");
  LogInfo("a*b**");
  EXPECT_EQ(capture.Lines().back().text, "a***b******");
}

// A secret that contains another registered secret is still hidden whole.
TEST_F(Log_Redaction, NestedSecretsHiddenWhole) {
  LogCapture capture;
  RegisterSecret("abc");
  RegisterSecret("abcdef-key");
  LogInfo("k=abcdef-key t=abc");
  EXPECT_EQ(capture.Lines().back().text, "k=*** t=***");
}

TEST_F(Log_Redaction, CaptureRestoresPreviousSink) {
  std::vector<std::string> outer;
  SetLogSink([&](LogLevel, const std::string& t) { outer.push_back(t); });
  {
    LogCapture capture;
    LogInfo("inner");
    EXPECT_TRUE(capture.Contains("inner"));
  }
  LogDebug("outer");
  EXPECT_EQ(outer, std::vector<std::string>{"outer"});
}

}  // namespace
}  // namespace base
