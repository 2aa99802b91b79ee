#pragma once
// The game's link to analytics and remote values. One instance lives for the whole
// run (`Main`); a second copy made when the first scene loads again destroys itself.
//
// At start a chain on a worker thread checks the analytics service, sends the events
// logged so far (in logging order), installs the in-app defaults, fetches the remote
// values and activates them. Until the analytics service answers, events wait in
// `_offlineEvents`; until fetched values are active, every read gives the in-app
// default. The main thread polls `Initialized` and `dataLoaded`.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace golf {

class RemoteConfigManager : public eng::Component {
 public:
  enum class ValueType { String = 0, Bool = 1, Long = 2, Double = 3 };
  struct DefaultValue {
    std::string Key;
    std::string Value;
    ValueType Type = ValueType::String;
  };

  static inline eng::Ref<RemoteConfigManager> Main;
  // Events waiting for the analytics service; beyond this the oldest are dropped.
  static constexpr size_t kMaxOfflineEvents = 1000;

  // The in-app defaults of every remote key the game reads.
  std::vector<DefaultValue> _defaultValues = GameDefaults();
  static std::vector<DefaultValue> GameDefaults();
  // How long each step of the chain waits for the server.
  float _requestTimeout = 10.f;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void LogEvent(const std::string& name);
  void LogEvent(const std::string& name, const eng::GameObject& sender);
  void SetScreen(const std::string& name);
  void SetScreen(const std::string& name, const eng::GameObject& sender);

  std::string GetString(const std::string& key) const;
  bool GetBool(const std::string& key) const;
  int64_t GetLong(const std::string& key) const;
  double GetDouble(const std::string& key) const;
  // The text split at every ";" (empty pieces kept), each piece converted.
  std::vector<std::string> GetStrings(const std::string& key) const;
  std::vector<bool> GetBools(const std::string& key) const;
  std::vector<int64_t> GetLongs(const std::string& key) const;
  std::vector<double> GetDoubles(const std::string& key) const;

  // False, with a warning and an empty or zero value, until the defaults are installed.
  bool TryGetString(const std::string& key, std::string& value) const;
  bool TryGetBool(const std::string& key, bool& value) const;
  bool TryGetLong(const std::string& key, int64_t& value) const;
  bool TryGetDouble(const std::string& key, double& value) const;
  bool TryGetStrings(const std::string& key, std::vector<std::string>& value) const;
  bool TryGetBools(const std::string& key, std::vector<bool>& value) const;
  bool TryGetLongs(const std::string& key, std::vector<int64_t>& value) const;
  bool TryGetDoubles(const std::string& key, std::vector<double>& value) const;

  bool Initialized() const;
  bool dataLoaded() const;
  bool defaultsInstalled() const;
  // The start-up chain has run to its end (or stopped at a failed step).
  bool chainFinished() const;
  // Names waiting for the analytics service, in logging order.
  std::vector<std::string> offlineEvents() const;
  // Every event accepted by LogEvent this run (queued or sent), for the runner.
  const std::vector<std::string>& loggedEvents() const { return logged_; }

  // Creates the run's instance on an object that survives scene loads, if none exists.
  static RemoteConfigManager& Ensure();

 private:
  // What the chain thread and the main thread share, under one lock.
  struct Shared {
    std::mutex mutex;
    bool initialized = false;
    std::deque<std::string> offlineEvents;
    std::atomic<bool> defaultsInstalled{false};
    std::atomic<bool> dataLoaded{false};
    std::atomic<bool> cancel{false};
    std::atomic<bool> finished{false};
  };
  static void RunChain(const std::shared_ptr<Shared>& shared,
                       const std::vector<DefaultValue>& defaults, double timeout);
  static void ChainThread(std::shared_ptr<Shared> shared, std::vector<DefaultValue> defaults,
                          double timeout);
  // The active text of a key: the service's value once defaults are installed, else
  // the in-app default.
  std::string RawValue(const std::string& key) const;
  std::string InAppDefault(const std::string& key) const;
  template <class T>
  bool TryGet(const std::string& key, T& value,
              T (RemoteConfigManager::*get)(const std::string&) const) const;

  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  std::thread chain_;
  std::vector<std::string> logged_;
};

}  // namespace golf
