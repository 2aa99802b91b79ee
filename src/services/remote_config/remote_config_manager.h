#pragma once
// The game's link to analytics and remote values. One instance lives for the whole
// run (`Main`); a second copy made when the first scene loads again destroys itself.
//
// Until the analytics service is reachable, events wait in `_offlineEvents` in the
// order they were logged. Remote values read their in-app defaults until fetched
// values are active.

#include <cstdint>
#include <string>
#include <unordered_map>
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

  // The in-app defaults of every remote key the game reads.
  std::vector<DefaultValue> _defaultValues = GameDefaults();
  static std::vector<DefaultValue> GameDefaults();

  void Awake() override;

  void LogEvent(const std::string& name);
  void LogEvent(const std::string& name, const eng::GameObject& sender);
  void SetScreen(const std::string& name);
  void SetScreen(const std::string& name, const eng::GameObject& sender);

  std::string GetString(const std::string& key) const;
  bool GetBool(const std::string& key) const;
  int64_t GetLong(const std::string& key) const;
  double GetDouble(const std::string& key) const;

  bool Initialized() const { return initialized_; }
  bool dataLoaded() const { return dataLoaded_; }
  const std::vector<std::string>& offlineEvents() const { return _offlineEvents; }

  // Creates the run's instance on an object that survives scene loads, if none exists.
  static RemoteConfigManager& Ensure();

 private:
  void InstallDefaults();

  bool initialized_ = false;
  bool dataLoaded_ = false;
  std::vector<std::string> _offlineEvents;
  std::unordered_map<std::string, std::string> values_;
};

}  // namespace golf
