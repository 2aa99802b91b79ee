#include "services/remote_config/remote_config_manager.h"

#include <cctype>
#include <charconv>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"

namespace golf {

namespace {

eng::ResetHook resetMain{"RemoteConfigManager", [] { RemoteConfigManager::Main.reset(); }};
eng::TypeRegistration<RemoteConfigManager> reg("RemoteConfigManager", [](auto& t) {
  t.Method("LogEvent", static_cast<void (RemoteConfigManager::*)(const std::string&)>(
                           &RemoteConfigManager::LogEvent));
  t.Method("SetScreen", static_cast<void (RemoteConfigManager::*)(const std::string&)>(
                            &RemoteConfigManager::SetScreen));
  t.ExecutionOrder(-1000);
});

constexpr const char* kLog = "remote-config";

bool IsBlankText(const std::string& s) {
  for (unsigned char c : s)
    if (!std::isspace(c)) return false;
  return true;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::vector<RemoteConfigManager::DefaultValue> RemoteConfigManager::GameDefaults() {
  using V = ValueType;
  return {
      {"LevelStartAd", "true", V::Bool},   {"LevelStartAdExclude", "", V::String},
      {"LevelFailAd", "true", V::Bool},    {"LevelFailAdExclude", "", V::String},
      {"LevelWinAd", "true", V::Bool},     {"LevelWinAdExclude", "", V::String},
      {"PauseAd", "false", V::Bool},       {"PauseAdExclude", "", V::String},
      {"LevelFailHomeAd", "true", V::Bool}, {"PauseHomeAd", "true", V::Bool},
      {"ModeSelectAd", "true", V::Bool},
  };
}

RemoteConfigManager& RemoteConfigManager::Ensure() {
  if (Main) return *Main;
  eng::GameObject* go = eng::GameObject::Create("Remote Config Manager");
  eng::DontDestroyOnLoad(go);
  go->AddComponent<RemoteConfigManager>();
  return *Main;
}

void RemoteConfigManager::Awake() {
  if (Main && Main.get() != this) {
    eng::Destroy(&gameObject());
    return;
  }
  Main = this;
  eng::DontDestroyOnLoad(&gameObject());
  InstallDefaults();
}

void RemoteConfigManager::InstallDefaults() {
  values_.clear();
  for (const DefaultValue& d : _defaultValues) {
    switch (d.Type) {
      case ValueType::String:
        values_[d.Key] = d.Value;
        break;
      case ValueType::Bool:
      case ValueType::Long:
      case ValueType::Double:
        if (IsBlankText(d.Value)) {
          eng::Log::Warning(kLog, "Remote Config Default Value for ", d.Key, " is Empty");
          break;
        }
        values_[d.Key] = d.Value;
        break;
    }
  }
  eng::Log::Info(kLog, "Remote Config Ready to Fetch Data!");
}

void RemoteConfigManager::LogEvent(const std::string& name) {
  if (eng::Application::isDevelopmentBuild()) return;
  // No analytics service is reachable yet: the event waits in the queue.
  _offlineEvents.push_back(name);
}

void RemoteConfigManager::LogEvent(const std::string& name, const eng::GameObject& sender) {
  eng::Log::Info(kLog, "event ", name, " from ", sender.name);
  LogEvent(name);
}

void RemoteConfigManager::SetScreen(const std::string& name) {
  if (!initialized_) {
    eng::Log::Warning(kLog, "cannot set the screen yet, analytics is not initialised: ", name);
    return;
  }
}

void RemoteConfigManager::SetScreen(const std::string& name, const eng::GameObject& sender) {
  eng::Log::Info(kLog, "screen ", name, " from ", sender.name);
  SetScreen(name);
}

std::string RemoteConfigManager::GetString(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? std::string() : it->second;
}

bool RemoteConfigManager::GetBool(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return false;
  const std::string v = Lower(it->second);
  if (v == "true" || v == "1") return true;
  if (v == "false" || v == "0" || v.empty()) return false;
  eng::Log::Warning(kLog, "remote value ", key, " is not a boolean: '", it->second, "'");
  return false;
}

int64_t RemoteConfigManager::GetLong(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return 0;
  int64_t out = 0;
  const std::string& s = it->second;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  if (ec != std::errc{} || end != s.data() + s.size()) {
    eng::Log::Warning(kLog, "remote value ", key, " is not a whole number: '", s, "'");
    return 0;
  }
  return out;
}

static double GetDoubleFrom(const std::string& s, bool& ok) {
  try {
    size_t used = 0;
    const double v = std::stod(s, &used);
    ok = used == s.size();
    return ok ? v : 0.0;
  } catch (const std::exception&) {
    ok = false;
    return 0.0;
  }
}

double RemoteConfigManager::GetDouble(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return 0;
  bool ok = false;
  const double v = GetDoubleFrom(it->second, ok);
  if (!ok) eng::Log::Warning(kLog, "remote value ", key, " is not a number: '", it->second, "'");
  return v;
}

}  // namespace golf
