/*
 * Passes each message through secret redaction and then to the installed sink or, without one, to
 * stderr. Sink, minimum level and secrets live in one process-wide state behind a mutex, which is
 * held while a line is scrubbed but released before it is delivered. The minimum level filters
 * stderr only; an installed sink receives every level. LogCapture builds on this by swapping in a
 * sink that stores lines and putting the earlier one back when destroyed.
 */
#include "base/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace base {
namespace {

struct LogState {
  std::mutex mutex;
  LogSink sink;
  LogLevel level = LogLevel::Info;
  std::vector<std::string> secrets;
};

// Built on first use, so logging also works while other static objects are being initialized.
LogState& State() {
  static LogState state;
  return state;
}

// The search resumes 3 characters on, past the "***" just written; otherwise a secret like "*"
// would match its own replacement forever. An empty secret would match without end too, which is
// why RegisterSecret drops it.
std::string Scrub(std::string text, const std::vector<std::string>& secrets) {
  for (const auto& s : secrets) {
    for (std::size_t at = text.find(s); at != std::string::npos; at = text.find(s, at + 3)) {
      text.replace(at, s.size(), "***");
    }
  }
  return text;
}

LogSink CurrentSink() {
  std::lock_guard lock(State().mutex);
  return State().sink;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void Log(LogLevel level, std::string_view message) {
  // The sink is copied under the lock and called after it is released. The mutex is not recursive,
  // so a sink that logs or changes the sink would otherwise deadlock.
  LogSink sink;
  LogLevel minimum;
  std::string text;
  {
    std::lock_guard lock(State().mutex);
    sink = State().sink;
    minimum = State().level;
    text = Scrub(std::string(message), State().secrets);
  }
  if (sink) {
    sink(level, text);
  } else if (level >= minimum) {
    std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), text.c_str());
  }
}

void SetLogSink(LogSink sink) {
  std::lock_guard lock(State().mutex);
  State().sink = std::move(sink);
}

void SetLogLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().level = level;
}

void RegisterSecret(std::string secret) {
  if (secret.empty()) return;
  std::lock_guard lock(State().mutex);
  auto& secrets = State().secrets;
  for (const auto& s : secrets)
    if (s == secret) return;
  // Longest first: a shorter secret inside a longer one must not leave the rest of the
  // longer one in clear.
  auto at = std::find_if(secrets.begin(), secrets.end(),
                         [&](const std::string& s) { return s.size() < secret.size(); });
  // With "abc" already listed, "abcdef" goes in front of it; in the other order the text "abcdef"
  // would come out as "***def".
  secrets.insert(at, std::move(secret));
}

void ForgetSecrets() {
  std::lock_guard lock(State().mutex);
  State().secrets.clear();
}

std::string Redacted(std::string_view secret) { return secret.empty() ? "(empty)" : "***"; }

// The earlier sink is saved before the body replaces it. The new sink holds `this`, so nested
// captures must end in reverse order, or a destroyed one could be installed again.
LogCapture::LogCapture() : previous_(CurrentSink()) {
  SetLogSink([this](LogLevel level, const std::string& text) { lines_.push_back({level, text}); });
}

LogCapture::~LogCapture() { SetLogSink(previous_); }

// Counts lines, not occurrences: a line holding the text twice adds 1. Empty text matches every
// line.
int LogCapture::Count(std::string_view text) const {
  int n = 0;
  for (const auto& l : lines_)
    if (l.text.find(text) != std::string::npos) ++n;
  return n;
}

int LogCapture::Count(LogLevel level, std::string_view text) const {
  int n = 0;
  for (const auto& l : lines_)
    if (l.level == level && l.text.find(text) != std::string::npos) ++n;
  return n;
}

std::string LogCapture::All() const {
  std::string all;
  for (const auto& l : lines_) {
    all += LogLevelName(l.level);
    all += ": ";
    all += l.text;
    all += '\n';
  }
  return all;
}

// A live LogCapture receives nothing more after this, yet its destructor still reinstalls the sink
// it saved.
void ResetLog() {
  std::lock_guard lock(State().mutex);
  State().sink = nullptr;
  State().level = LogLevel::Info;
  State().secrets.clear();
}

}  // namespace base
