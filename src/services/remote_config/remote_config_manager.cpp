/*
 * Queues and sends analytics events and serves typed remote values, with the slow service calls
 * kept on a worker thread. Start gives the chain a copy of the defaults and a share of the common
 * state, so the thread does not touch the component itself. The flags only move forward:
 * initialized opens direct sending, defaultsInstalled switches reads from the local list to the
 * service, and dataLoaded follows activation. The mutex guards the event queue together with
 * initialized; the other flags are atomics. Reads look up text by key and convert it anew on every
 * call.
 */
#include "services/remote_config/remote_config_manager.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"
#include "platform/sdk/analytics/analytics.h"
#include "platform/sdk/remote_config/remote_config.h"
#include "platform/sdk/services_endpoint.h"

namespace golf {

namespace {

eng::ResetHook resetMain{"RemoteConfigManager", [] { RemoteConfigManager::Main.reset(); }};
eng::TypeRegistration<RemoteConfigManager> reg("RemoteConfigManager", [](auto& t) {
  t.Field("_requestTimeout", &RemoteConfigManager::_requestTimeout)
      .Property("Initialized", &RemoteConfigManager::Initialized, nullptr)
      .Property("dataLoaded", &RemoteConfigManager::dataLoaded, nullptr)
      .Property("chainFinished", &RemoteConfigManager::chainFinished, nullptr);
  // LogEvent and SetScreen are overloaded, so the casts select the versions that take just a name;
  // a bare member pointer would be ambiguous here.
  t.Method("LogEvent", static_cast<void (RemoteConfigManager::*)(const std::string&)>(
                           &RemoteConfigManager::LogEvent));
  t.Method("SetScreen", static_cast<void (RemoteConfigManager::*)(const std::string&)>(
                            &RemoteConfigManager::SetScreen));
  t.ExecutionOrder(-1000);
});

constexpr const char* kLog = "remote-config";

// Empty text counts as blank too, since the loop then finds nothing to object to.
bool IsBlankText(const std::string& s) {
  for (unsigned char c : s)
    if (!std::isspace(c)) return false;
  return true;
}

std::string Lower(std::string s) {
  // The step through unsigned char is needed because std::tolower is undefined for negative char
  // values other than EOF.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Accepts true, false, 1 and 0 in any letter case. Spaces are not trimmed: "TRUE" converts, "
// true" gives no value.
std::optional<bool> ToBool(const std::string& s) {
  const std::string v = Lower(s);
  if (v == "true" || v == "1") return true;
  if (v == "false" || v == "0") return false;
  return std::nullopt;
}

// The whole text must be one decimal integer, apart from spaces around it: " 42 " gives 42, while
// "4.2", "+5" and numbers beyond 64 bits give no value.
std::optional<int64_t> ToLong(const std::string& s) {
  int64_t out = 0;
  const char* b = s.data();
  const char* e = s.data() + s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(*b))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(e[-1]))) --e;
  const auto [end, ec] = std::from_chars(b, e, out);
  // from_chars reports success even when it stops early, so the end is checked as well: for "42x"
  // it stops at the x and the text is refused.
  if (b == e || ec != std::errc{} || end != e) return std::nullopt;
  return out;
}

std::optional<double> ToDouble(const std::string& s) {
  std::istringstream in(s);
  // The classic locale keeps the point as decimal sign whatever the global locale is, so "1.5"
  // reads the same on every device.
  in.imbue(std::locale::classic());
  double v = 0;
  in >> v;
  if (in.fail() || !std::isfinite(v)) return std::nullopt;
  in >> std::ws;
  // Only spaces may follow the number: "1.5 " reaches the end of the text, while "1.5x" stops at
  // the x and gives no value.
  if (!in.eof()) return std::nullopt;
  return v;
}

// Gives one piece more than there are separators: "a;;b" becomes "a", "" and "b". Even empty text
// yields one empty piece, so the result is never an empty list.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t sep = text.find(';', start);
    out.push_back(text.substr(start, sep == std::string::npos ? std::string::npos : sep - start));
    if (sep == std::string::npos) return out;
    // After a trailing separator, start equals the text's length; find then reports nothing and
    // substr returns the final empty piece.
    start = sep + 1;
  }
}

// The in-app defaults as the service takes them. Blank typed values and values that do
// not convert are left out with a warning (the rest still install), and a key given
// twice keeps its first entry.
std::map<std::string, std::string> BuildDefaults(
    const std::vector<RemoteConfigManager::DefaultValue>& values) {
  using V = RemoteConfigManager::ValueType;
  std::map<std::string, std::string> out;
  for (const auto& d : values) {
    if (out.count(d.Key)) {
      eng::Log::Warning(kLog, "Remote Config Default Value for ", d.Key,
                        " is given twice: the first one is kept");
      continue;
    }
    switch (d.Type) {
      // Text needs no conversion and is stored as it stands, blank or not.
      case V::String:
        out[d.Key] = d.Value;
        break;
      case V::Bool:
      case V::Long:
      case V::Double: {
        if (IsBlankText(d.Value)) {
          eng::Log::Warning(kLog, "Remote Config Default Value for ", d.Key, " is Empty");
          break;
        }
        bool ok = false;
        if (d.Type == V::Bool) {
          // Booleans are stored in one spelling: "1" and "TRUE" both install as "true". Whole
          // numbers are likewise rewritten, so " 42 " installs as "42".
          if (auto b = ToBool(d.Value)) ok = true, out[d.Key] = *b ? "true" : "false";
        } else if (d.Type == V::Long) {
          if (auto l = ToLong(d.Value)) ok = true, out[d.Key] = std::to_string(*l);
        } else if (ToDouble(d.Value)) {
          // The conversion is only a check here; the original text is installed, so no digits are
          // lost by printing the number again.
          ok = true, out[d.Key] = d.Value;
        }
        if (!ok)
          eng::Log::Warning(kLog, "Remote Config Default Value for ", d.Key, " ('", d.Value,
                            "') does not convert to its type: left out");
        break;
      }
      default:
        break;  // an unknown type number: skipped
    }
  }
  return out;
}

}  // namespace

// A row's type decides how BuildDefaults checks its text, so a Bool row must hold something ToBool
// accepts or it is not installed.
std::vector<RemoteConfigManager::DefaultValue> RemoteConfigManager::GameDefaults() {
  using V = ValueType;
  return {
      {"LevelStartAd", "true", V::Bool},
      {"LevelStartAdExclude", "", V::String},
      {"LevelFailAd", "true", V::Bool},
      {"LevelFailAdExclude", "", V::String},
      {"LevelWinAd", "true", V::Bool},
      {"LevelWinAdExclude", "", V::String},
      {"PauseAd", "false", V::Bool},
      {"PauseAdExclude", "", V::String},
      {"LevelFailHomeAd", "true", V::Bool},
      {"PauseHomeAd", "true", V::Bool},
      {"ModeSelectAd", "true", V::Bool},
      // Opened by the settings panel's privacy button (web addresses only).
      {"PrivacyPolicyUrl", "https://minigolf.example.com/privacy", V::String},
  };
}

// Callers may log at once through the returned instance: the chain begins only in Start, and until
// then events wait in the queue.
RemoteConfigManager& RemoteConfigManager::Ensure() {
  if (Main) return *Main;
  eng::GameObject* go = eng::GameObject::Create("Remote Config Manager");
  eng::DontDestroyOnLoad(go);
  // Known at once: inside a scene build its Awake (which also sets it) runs later.
  auto* made = go->AddComponent<RemoteConfigManager>();
  Main = made;
  return *made;
}

// The first instance to get here, or the one Ensure has already stored, stays. A later copy
// removes its whole game object, not just this component.
void RemoteConfigManager::Awake() {
  if (Main && Main.get() != this) {
    eng::Destroy(&gameObject());
    return;
  }
  Main = this;
  eng::DontDestroyOnLoad(&gameObject());
}

void RemoteConfigManager::Start() {
  // A copy that is being destroyed must not open a second chain. The joinable test matters too,
  // because assigning to a std::thread that is still joinable ends the program.
  if (Main.get() != this || chain_.joinable()) return;
  // std::thread copies its arguments, so later edits to _defaultValues reach InAppDefault but not
  // the running chain.
  chain_ = std::thread(&RemoteConfigManager::ChainThread, shared_, _defaultValues,
                       static_cast<double>(_requestTimeout));
}

// The cancel flag goes up before the join, so the chain can stop at its next check instead of
// running all its steps. The join is required, since destroying a joinable std::thread ends the
// program. A duplicate has no thread and is not Main, so it leaves the real instance alone.
void RemoteConfigManager::OnDestroy() {
  shared_->cancel = true;
  if (chain_.joinable()) chain_.join();
  if (Main.get() == this) Main.reset();
}

void RemoteConfigManager::ChainThread(std::shared_ptr<Shared> shared,
                                      std::vector<DefaultValue> defaults, double timeout) {
  // RunChain has several early returns; setting finished out here covers them all, so
  // chainFinished says the chain ended, not that it succeeded.
  RunChain(shared, defaults, timeout);
  shared->finished = true;
}

void RemoteConfigManager::RunChain(const std::shared_ptr<Shared>& shared,
                                   const std::vector<DefaultValue>& defaults, double timeout) {
  // 1. The analytics service's dependency check.
  const std::string status = eng::sdk::Analytics::CheckAndFixDependencies(timeout, &shared->cancel);
  // Tested before the status, so a shutdown during the check is not reported as a failed
  // dependency.
  if (shared->cancel) return;
  if (status != "available") {
    // Without a services server the phone is simply offline: not worth a warning.
    if (eng::sdk::ServicesEndpoint::configured())
      eng::Log::Warning(kLog, "Could not resolve all analytics dependencies: ", status);
    else
      eng::Log::Info(kLog, "Could not resolve all analytics dependencies: ", status);
    return;
  }
  eng::Log::Info(kLog, "Analytics and remote config services initialised");
  eng::sdk::Analytics::SetAnalyticsCollectionEnabled(true);
  {
    // Sending the queue and raising the flag are one step for LogEvent.
    std::lock_guard lock(shared->mutex);
    if (!shared->initialized) {
      // The queue is sent under the lock, so an event logged meanwhile waits in LogEvent and then
      // goes out directly, after the older ones.
      for (const std::string& name : shared->offlineEvents) eng::sdk::Analytics::LogEvent(name);
      shared->offlineEvents.clear();
      shared->initialized = true;
    }
  }
  // 2. The in-app defaults.
  eng::sdk::RemoteConfig& config = eng::sdk::RemoteConfig::DefaultInstance();
  auto map = BuildDefaults(defaults);
  eng::Log::Info(kLog, "Remote Config Ready to Fetch Data!");
  config.SetDefaults(std::move(map));
  // Raised only after SetDefaults, because RawValue turns to the service as soon as it sees this
  // flag.
  shared->defaultsInstalled = true;
  // 3. Fetch (every start asks the server), then activate.
  eng::Log::Info(kLog, "Fetching Remote Config data...");
  const bool fetched = config.Fetch(timeout, &shared->cancel);
  if (shared->cancel) return;
  const eng::sdk::ConfigInfo info = config.Info();
  // Both the call's result and the recorded status must report success. On failure the chain ends
  // with defaultsInstalled set and dataLoaded still false.
  if (!fetched || info.lastFetchStatus != eng::sdk::LastFetchStatus::Success) {
    eng::Log::Warning(kLog, "Remote Config fetch failed (", info.failureReason,
                      "): the in-app defaults stay");
    return;
  }
  // Activation comes before dataLoaded, so code that waits for the flag then reads the activated
  // values.
  config.Activate();
  eng::Log::Info(kLog, "Remote data loaded and ready (last fetch time ", info.fetchTime, ").");
  shared->dataLoaded = true;
}

bool RemoteConfigManager::Initialized() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->initialized;
}
bool RemoteConfigManager::dataLoaded() const { return shared_->dataLoaded; }
bool RemoteConfigManager::chainFinished() const { return shared_->finished; }
bool RemoteConfigManager::defaultsInstalled() const { return shared_->defaultsInstalled; }

// Returns a copy made under the lock, since the chain may empty the queue at any moment.
std::vector<std::string> RemoteConfigManager::offlineEvents() const {
  std::lock_guard lock(shared_->mutex);
  return {shared_->offlineEvents.begin(), shared_->offlineEvents.end()};
}

// Development builds neither send nor record events. Otherwise the name is recorded first, then
// sent or queued under the lock, so that the chain cannot empty the queue between the test of
// initialized and the push.
void RemoteConfigManager::LogEvent(const std::string& name) {
  if (eng::Application::isDevelopmentBuild()) return;
  logged_.push_back(name);
  std::lock_guard lock(shared_->mutex);
  if (shared_->initialized) {
    eng::sdk::Analytics::LogEvent(name);
    return;
  }
  // With 1000 names waiting, the oldest goes before the new one is added, so the queue stays at
  // 1000. The dropped name remains in logged_.
  if (shared_->offlineEvents.size() >= kMaxOfflineEvents) {
    eng::Log::Warning(kLog, "offline event queue full: dropping the oldest, ",
                      shared_->offlineEvents.front());
    shared_->offlineEvents.pop_front();
  }
  shared_->offlineEvents.push_back(name);
}

void RemoteConfigManager::LogEvent(const std::string& name, const eng::GameObject& sender) {
  eng::Log::Info(kLog, "Log event ", name, " from ", sender.name);
  LogEvent(name);
}

// Screens are not queued: one set before analytics is initialised is lost with a warning. That
// test comes first, so development builds give the warning too.
void RemoteConfigManager::SetScreen(const std::string& name) {
  if (!Initialized()) {
    eng::Log::Warning(kLog, "Cannot set the screen yet, analytics is not initialised: ", name);
    return;
  }
  if (eng::Application::isDevelopmentBuild()) return;
  eng::sdk::Analytics::LogEvent(eng::sdk::Analytics::kEventScreenView,
                                {{eng::sdk::Analytics::kParameterScreenName, name}});
}

void RemoteConfigManager::SetScreen(const std::string& name, const eng::GameObject& sender) {
  eng::Log::Info(kLog, "Set screen ", name, " from ", sender.name);
  SetScreen(name);
}

// The first entry with the key wins, and its text comes back unconverted. An unknown key gives
// empty text.
std::string RemoteConfigManager::InAppDefault(const std::string& key) const {
  for (const DefaultValue& d : _defaultValues)
    if (d.Key == key) return d.Value;
  return {};
}

std::string RemoteConfigManager::RawValue(const std::string& key) const {
  // Before the defaults are installed the service is not asked at all. Afterwards it alone
  // answers, with defaults or activated values.
  if (!shared_->defaultsInstalled) return InAppDefault(key);
  return eng::sdk::RemoteConfig::DefaultInstance().GetValue(key).text;
}

std::string RemoteConfigManager::GetString(const std::string& key) const { return RawValue(key); }

// A value that does not convert falls back to the in-app default, then to zero.
bool RemoteConfigManager::GetBool(const std::string& key) const {
  // If the text for LevelStartAd were "yes", ToBool would refuse it, a warning would follow, and
  // the in-app "true" would give true. Empty text takes the same path without the warning.
  const std::string v = RawValue(key);
  if (auto b = ToBool(v)) return *b;
  if (!v.empty()) eng::Log::Warning(kLog, "remote value ", key, " is not a boolean: '", v, "'");
  return ToBool(InAppDefault(key)).value_or(false);
}

int64_t RemoteConfigManager::GetLong(const std::string& key) const {
  const std::string v = RawValue(key);
  if (auto l = ToLong(v)) return *l;
  if (!v.empty())
    eng::Log::Warning(kLog, "remote value ", key, " is not a whole number: '", v, "'");
  // The fallback reads the local list directly, not through RawValue, which would return the same
  // unusable text again.
  return ToLong(InAppDefault(key)).value_or(0);
}

double RemoteConfigManager::GetDouble(const std::string& key) const {
  const std::string v = RawValue(key);
  if (auto d = ToDouble(v)) return *d;
  if (!v.empty()) eng::Log::Warning(kLog, "remote value ", key, " is not a number: '", v, "'");
  return ToDouble(InAppDefault(key)).value_or(0.0);
}

std::vector<std::string> RemoteConfigManager::GetStrings(const std::string& key) const {
  return Split(RawValue(key));
}

// A piece that does not convert becomes false, with no warning and no use of the in-app default:
// "1;x;true" gives true, false, true. Positions therefore still match those of GetStrings.
std::vector<bool> RemoteConfigManager::GetBools(const std::string& key) const {
  std::vector<bool> out;
  for (const std::string& p : Split(RawValue(key))) out.push_back(ToBool(p).value_or(false));
  return out;
}

// Unusable pieces become 0 and keep their place: "5;;7" gives 5, 0, 7. Empty text gives a single
// 0.
std::vector<int64_t> RemoteConfigManager::GetLongs(const std::string& key) const {
  std::vector<int64_t> out;
  for (const std::string& p : Split(RawValue(key))) out.push_back(ToLong(p).value_or(0));
  return out;
}

std::vector<double> RemoteConfigManager::GetDoubles(const std::string& key) const {
  std::vector<double> out;
  for (const std::string& p : Split(RawValue(key))) out.push_back(ToDouble(p).value_or(0.0));
  return out;
}

// Shared body of the TryGet methods; the member pointer names the getter and fixes T. A true
// result means only that the defaults are installed: the value may still be a default, or the
// getter's zero fallback.
template <class T>
bool RemoteConfigManager::TryGet(const std::string& key, T& value,
                                 T (RemoteConfigManager::*get)(const std::string&) const) const {
  if (!shared_->defaultsInstalled) {
    eng::Log::Warning(kLog, "Could not fetch Value for ", key,
                      ", Remote Config not yet initialized.");
    // Overwrites whatever the caller had in value, so a preset fallback does not survive a false
    // result.
    value = T{};
    return false;
  }
  value = (this->*get)(key);
  return true;
}

bool RemoteConfigManager::TryGetString(const std::string& key, std::string& value) const {
  return TryGet(key, value, &RemoteConfigManager::GetString);
}
bool RemoteConfigManager::TryGetBool(const std::string& key, bool& value) const {
  return TryGet(key, value, &RemoteConfigManager::GetBool);
}
bool RemoteConfigManager::TryGetLong(const std::string& key, int64_t& value) const {
  return TryGet(key, value, &RemoteConfigManager::GetLong);
}
bool RemoteConfigManager::TryGetDouble(const std::string& key, double& value) const {
  return TryGet(key, value, &RemoteConfigManager::GetDouble);
}
bool RemoteConfigManager::TryGetStrings(const std::string& key,
                                        std::vector<std::string>& value) const {
  return TryGet(key, value, &RemoteConfigManager::GetStrings);
}
bool RemoteConfigManager::TryGetBools(const std::string& key, std::vector<bool>& value) const {
  return TryGet(key, value, &RemoteConfigManager::GetBools);
}
bool RemoteConfigManager::TryGetLongs(const std::string& key, std::vector<int64_t>& value) const {
  return TryGet(key, value, &RemoteConfigManager::GetLongs);
}
bool RemoteConfigManager::TryGetDoubles(const std::string& key, std::vector<double>& value) const {
  return TryGet(key, value, &RemoteConfigManager::GetDoubles);
}

}  // namespace golf
