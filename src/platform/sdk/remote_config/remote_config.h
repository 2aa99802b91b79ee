#pragma once
// The remote configuration service's client: in-app defaults, a fetch from the
// services server, and activation of what was fetched. Values are kept as text and
// read as text; the caller converts them. Safe to use from any thread.

#include <atomic>
#include <map>
#include <mutex>
#include <string>

namespace eng::sdk {

enum class LastFetchStatus { Pending, Success, Failure };

struct ConfigInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
  std::string fetchTime;      // the server's time of the last successful fetch
  std::string failureReason;  // why the last fetch failed
};

// Where a value came from.
enum class ValueSource { Static, Default, Remote };

struct ConfigValue {
  std::string text;
  ValueSource source = ValueSource::Static;
};

// The server's answer to a fetch, checked: {"fetchTime": "...", "values": {"K":
// {"type": "...", "value": "text"}}}. Entries that break the bounds below are left
// out with a warning; false, with the reason in error, when the answer is not of
// this shape.
bool ParseRemoteValues(const std::string& body, std::map<std::string, std::string>& values,
                       std::string& fetchTime, std::string& error);

class RemoteConfig {
 public:
  static constexpr size_t kMaxKeys = 1000;
  static constexpr size_t kMaxKeyLength = 256;
  static constexpr size_t kMaxValueLength = 4096;

  static RemoteConfig& DefaultInstance();

  void SetDefaults(std::map<std::string, std::string> defaults);
  // Fetches the server's values (blocking; call it from a worker thread). False, with
  // the reason in Info(), when there is no server, no answer or a bad answer.
  bool Fetch(double timeoutSeconds = 10.0, const std::atomic<bool>* cancel = nullptr);
  // Makes the last fetched values active. False when nothing was fetched.
  bool Activate();

  // The active value: the activated remote one, else the default, else empty text
  // with source Static.
  ConfigValue GetValue(const std::string& key) const;
  ConfigInfo Info() const;

  void ResetForTests();

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string> defaults_;
  std::map<std::string, std::string> fetched_;
  std::map<std::string, std::string> active_;
  bool hasFetched_ = false;
  ConfigInfo info_;
};

}  // namespace eng::sdk
