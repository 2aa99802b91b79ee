/*
 * Moves configuration values through three maps: defaults set by the game, values fetched from the
 * server, and active values. Fetch checks the answer with ParseRemoteValues and replaces the
 * fetched map, Activate copies that map to the active one, and GetValue looks in the active map
 * before the defaults. Fetched values therefore stay unseen until Activate is called. One mutex
 * guards all the maps and the fetch status.
 */
#include "platform/sdk/remote_config/remote_config.h"

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/reset_hooks.h"
#include "platform/net/http_client.h"
#include "platform/sdk/services_endpoint.h"

namespace eng::sdk {

namespace {
using nlohmann::json;
constexpr const char* kLog = "remote-config";

ResetHook resetRemoteConfig{"RemoteConfig",
                            [] { RemoteConfig::DefaultInstance().ResetForTests(); }};

}  // namespace

bool ParseRemoteValues(const std::string& body, std::map<std::string, std::string>& values,
                       std::string& fetchTime, std::string& error) {
  // With exceptions turned off, bad JSON gives a discarded value, tested next.
  const json answer = json::parse(body, nullptr, false);
  if (answer.is_discarded()) return error = "the answer is not JSON", false;
  if (!answer.is_object() || !answer.contains("values") || !answer["values"].is_object())
    return error = "the answer has no \"values\" object", false;
  // Counted before the entries are checked: 1000 pass, 1001 refuse the whole answer. The text
  // below repeats the number of kMaxKeys, so change both together.
  if (answer["values"].size() > RemoteConfig::kMaxKeys)
    return error = "the answer has more than 1000 values", false;
  // The type is tested first because reading a number as a string would throw. A missing or
  // non-text time becomes empty, a longer one is cut to 64 bytes.
  fetchTime = answer.value("fetchTime", json("")).is_string()
                  ? answer.value("fetchTime", std::string()).substr(0, 64)
                  : std::string();
  for (auto& [key, entry] : answer["values"].items()) {
    // Accepts a bare text as well as an object with "value". An object without it is tested
    // itself, is no string, and is left out.
    const json* v = entry.is_object() && entry.contains("value") ? &entry["value"] : &entry;
    if (key.empty() || key.size() > RemoteConfig::kMaxKeyLength || !v->is_string() ||
        v->get_ref<const std::string&>().size() > RemoteConfig::kMaxValueLength) {
      Log::Warning(kLog, "remote value '", key.substr(0, 60), "' left out: not a text of at most ",
                   RemoteConfig::kMaxValueLength, " characters");
      continue;
    }
    values[key] = v->get<std::string>();
  }
  return true;
}

RemoteConfig& RemoteConfig::DefaultInstance() {
  static RemoteConfig instance;
  return instance;
}

void RemoteConfig::SetDefaults(std::map<std::string, std::string> defaults) {
  std::lock_guard lock(mutex_);
  defaults_ = std::move(defaults);
}

bool RemoteConfig::Fetch(double timeoutSeconds, const std::atomic<bool>* cancel) {
  const std::string url = ServicesEndpoint::Endpoint("/v1/config");
  std::map<std::string, std::string> values;
  std::string fetchTime, error;
  bool ok = false;
  if (url.empty()) {
    error = "no services server";
  } else {
    const net::HttpResponse r =
        net::HttpClient::Fetch({.url = url, .timeoutSeconds = timeoutSeconds}, cancel);
    if (!r.ok())
      error = r.error;
    else
      ok = ParseRemoteValues(r.body, values, fetchTime, error);
  }
  // Locked after the request, so readers do not wait for the network.
  std::lock_guard lock(mutex_);
  // A failure leaves the earlier fetched values and their fetchTime, so Activate can still use
  // them.
  if (!ok) {
    info_.lastFetchStatus = LastFetchStatus::Failure;
    info_.failureReason = error;
    return false;
  }
  fetched_ = std::move(values);
  hasFetched_ = true;
  info_.lastFetchStatus = LastFetchStatus::Success;
  info_.fetchTime = fetchTime;
  info_.failureReason.clear();
  return true;
}

bool RemoteConfig::Activate() {
  std::lock_guard lock(mutex_);
  // A flag and not a test for an empty map, since a successful fetch may bring no values.
  if (!hasFetched_) return false;
  active_ = fetched_;
  return true;
}

ConfigValue RemoteConfig::GetValue(const std::string& key) const {
  std::lock_guard lock(mutex_);
  // A remote value wins even when its text is empty.
  if (auto it = active_.find(key); it != active_.end()) return {it->second, ValueSource::Remote};
  if (auto it = defaults_.find(key); it != defaults_.end())
    return {it->second, ValueSource::Default};
  return {};
}

ConfigInfo RemoteConfig::Info() const {
  std::lock_guard lock(mutex_);
  return info_;
}

void RemoteConfig::ResetForTests() {
  std::lock_guard lock(mutex_);
  defaults_.clear();
  fetched_.clear();
  active_.clear();
  hasFetched_ = false;
  info_ = {};
}

}  // namespace eng::sdk
