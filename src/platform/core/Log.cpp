// The debug log's store and its echo to stderr.
#include "platform/core/Log.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {

// Bounded so that a long headless run that logs every second cannot grow without limit.
constexpr size_t kMaxKeptLines = 200000;

// Lines may come from other threads (an SDK's callback); one lock keeps them whole.
struct LogState {
  std::mutex mutex;
  std::vector<LogLine> lines;
  bool echo = true;
};

LogState& State() {
  static LogState state;
  return state;
}

void Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.lines.size() >= kMaxKeptLines)
    s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxKeptLines / 2);
  s.lines.push_back({level, std::string(text)});
  if (s.echo) {
    const char* prefix = level == LogLevel::Error     ? "error: "
                         : level == LogLevel::Warning ? "warning: "
                                                      : "";
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
  }
}

}  // namespace

void Debug::Log(std::string_view text) {
  Write(LogLevel::Info, text);
}
void Debug::LogWarning(std::string_view text) {
  Write(LogLevel::Warning, text);
}
void Debug::LogError(std::string_view text) {
  Write(LogLevel::Error, text);
}
const std::vector<LogLine>& Debug::Lines() {
  return State().lines;
}
void Debug::ClearLines() {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().lines.clear();
}
void Debug::SetEcho(bool echo) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().echo = echo;
}

bool Debug::Contains(std::string_view text) {
  std::lock_guard<std::mutex> lock(State().mutex);
  for (const LogLine& line : State().lines)
    if (line.text.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace platform
