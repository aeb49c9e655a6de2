#pragma once
// The process log: four levels, one sink at a time (stderr by default), a capture sink for
// tests, and secret redaction. Registered secrets are replaced by "***" in every line before
// any sink sees it, so keys and tokens never reach a log line.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace base {

enum class LogLevel { Debug, Info, Warning, Error };

const char* LogLevelName(LogLevel level);

void Log(LogLevel level, std::string_view message);
inline void LogDebug(std::string_view m) { Log(LogLevel::Debug, m); }
inline void LogInfo(std::string_view m) { Log(LogLevel::Info, m); }
inline void LogWarning(std::string_view m) { Log(LogLevel::Warning, m); }
inline void LogError(std::string_view m) { Log(LogLevel::Error, m); }

using LogSink = std::function<void(LogLevel, const std::string&)>;
// Replaces the sink; an empty function restores the default (stderr, Info and above).
void SetLogSink(LogSink sink);
// Lowest level the default sink prints (Info unless set).
void SetLogLevel(LogLevel level);

// Every later log line has each occurrence of `secret` replaced by "***". Empty is ignored.
void RegisterSecret(std::string secret);
void ForgetSecrets();
// A value fit for a log line in place of a secret: "***" (or "(empty)" for an empty one).
std::string Redacted(std::string_view secret);

struct LogLine {
  LogLevel level;
  std::string text;
};

// Captures every line while alive (and passes nothing to the previous sink); restores it after.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& Lines() const { return lines_; }
  // Lines containing `text` (at `level` when given).
  int Count(std::string_view text) const;
  int Count(LogLevel level, std::string_view text) const;
  bool Contains(std::string_view text) const { return Count(text) > 0; }
  std::string All() const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<LogLine> lines_;
  LogSink previous_;
};

// Resets sink, level and secrets; used between tests.
void ResetLog();

}  // namespace base
