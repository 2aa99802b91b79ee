#pragma once
// The analytics service's client: a dependency check, then events (a name with
// optional parameters) sent to the services server in the order they were logged.
//
// Events are batched by a sender thread of the client's own; an event that could not
// be delivered stays at the head of the queue and is retried, so order holds and
// nothing is dropped short of the queue's bound (the oldest go first, with a warning).
// Nothing is sent in a development build, while collection is off, or without a
// services server.

#include <atomic>
#include <cstddef>
#include <string>
#include <variant>
#include <vector>

namespace eng::sdk {

struct AnalyticsParameter {
  std::string name;
  std::variant<std::string, double, long long> value;
};

class Analytics {
 public:
  static constexpr const char* kEventScreenView = "screen_view";
  static constexpr const char* kParameterScreenName = "screen_name";
  static constexpr size_t kMaxQueued = 2000;

  // Asks the server whether analytics can run. Blocks (call it from a worker thread);
  // returns "available" or what went wrong.
  // A set cancel flag aborts the check.
  static std::string CheckAndFixDependencies(double timeoutSeconds = 10.0,
                                             const std::atomic<bool>* cancel = nullptr);

  static void SetAnalyticsCollectionEnabled(bool enabled);
  static bool analyticsCollectionEnabled();

  static void LogEvent(const std::string& name);
  static void LogEvent(const std::string& name, std::vector<AnalyticsParameter> parameters);

  // Events logged and not yet accepted by the server.
  static size_t queued();
  // Waits (at most timeoutSeconds of real time) until the queue is empty; true if it is.
  static bool WaitUntilSent(double timeoutSeconds);

  // Stops the sender and forgets everything (tests).
  static void ResetForTests();
};

}  // namespace eng::sdk
