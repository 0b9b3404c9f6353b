// The debug log: info, warning and error lines. In the game they go to stderr; tests and the
// scenario runner read them back from memory (every line since the start is kept).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Debug {
 public:
  static void Log(std::string_view text);
  static void LogWarning(std::string_view text);
  static void LogError(std::string_view text);

  // Every line written since the start (or since ClearLines). Kept for expect-log. Read it
  // on the main thread while no other thread logs.
  static const std::vector<LogLine>& Lines();
  static void ClearLines();
  // True if some line since the start contains `text`.
  static bool Contains(std::string_view text);
  // Echo to stderr (the default) or keep the lines in memory only (tests).
  static void SetEcho(bool echo);
};

}  // namespace platform
