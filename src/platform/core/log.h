#pragma once
// One log for developer messages: info, warning, error; to stderr and to any
// listeners (the in-game console). Messages are built from their pieces:
//   Log::Warning("store", "damaged file ", path, ", recovered ", n, " keys");

#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

struct LogMessage {
  LogLevel level;
  std::string subsystem;
  std::string text;
};

class Log {
 public:
  using Listener = std::function<void(const LogMessage&)>;

  template <class... Parts>
  static void Info(std::string_view subsystem, const Parts&... parts) {
    Write(LogLevel::Info, subsystem, Join(parts...));
  }
  template <class... Parts>
  static void Warning(std::string_view subsystem, const Parts&... parts) {
    Write(LogLevel::Warning, subsystem, Join(parts...));
  }
  template <class... Parts>
  static void Error(std::string_view subsystem, const Parts&... parts) {
    Write(LogLevel::Error, subsystem, Join(parts...));
  }

  static void Write(LogLevel level, std::string_view subsystem, const std::string& text);
  // Returns an id for RemoveListener. Listeners run on the writing thread.
  static int AddListener(Listener listener);
  static void RemoveListener(int id);
  // Messages below this level are not printed to stderr (listeners still get them).
  static void SetStderrLevel(LogLevel level);
  // Recent messages, kept for the in-game console and for tests.
  static std::vector<LogMessage> Recent();
  static void ClearRecent();

  template <class... Parts>
  static std::string Join(const Parts&... parts) {
    std::ostringstream out;
    (out << ... << parts);
    return out.str();
  }
};

}  // namespace eng
