/*
 * Collects messages under one mutex, prints those at or above a threshold to stderr, keeps a
 * bounded history and hands each message to the registered listeners. The shared state is a
 * function-local static, so it is built on first use, even when another static's constructor logs.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <deque>
#include <map>

namespace eng {

namespace {
struct LogState {
  std::mutex mutex;
  std::map<int, Log::Listener> listeners;
  int nextId = 1;
  LogLevel stderrLevel = LogLevel::Info;
  std::deque<LogMessage> recent;
};
LogState& State() {
  static LogState s;
  return s;
}
const char* LevelName(LogLevel l) {
  switch (l) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view subsystem, const std::string& text) {
  LogState& s = State();
  LogMessage msg{level, std::string(subsystem), text};
  std::vector<Listener> listeners;
  {
    std::lock_guard lock(s.mutex);
    if (level >= s.stderrLevel) {
      std::fprintf(stderr, "[%s] %s: %s\n", LevelName(level), msg.subsystem.c_str(), text.c_str());
    }
    s.recent.push_back(msg);
    // Once 500 messages are held, each new one pushes out the oldest.
    if (s.recent.size() > 500) s.recent.pop_front();
    // Copied under the lock and run after it is released, so a listener can call back into Log
    // without deadlocking on the non-recursive mutex.
    for (auto& [id, l] : s.listeners) listeners.push_back(l);
  }
  for (auto& l : listeners) l(msg);
}

int Log::AddListener(Listener listener) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Ids count up and are not reused after removal, so an old id cannot remove a newer listener.
  int id = s.nextId++;
  s.listeners[id] = std::move(listener);
  return id;
}

void Log::RemoveListener(int id) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.listeners.erase(id);
}

void Log::SetStderrLevel(LogLevel level) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.stderrLevel = level;
}

std::vector<LogMessage> Log::Recent() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  return {s.recent.begin(), s.recent.end()};
}

void Log::ClearRecent() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.recent.clear();
}

}  // namespace eng
