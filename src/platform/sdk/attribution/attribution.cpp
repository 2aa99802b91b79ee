#include "platform/sdk/attribution/attribution.h"

#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/net/http_client.h"
#include "platform/sdk/services_endpoint.h"

namespace eng::sdk {

namespace {
using nlohmann::json;
constexpr const char* kLog = "attribution";

std::mutex& Mutex() {
  static std::mutex m;
  return m;
}
std::string& Key() {
  static std::string k;
  return k;
}
}  // namespace

void Attribution::PreInit(const std::string& key) {
  std::lock_guard lock(Mutex());
  Key() = key;
}

std::string Attribution::appKey() {
  std::lock_guard lock(Mutex());
  return Key();
}

void Attribution::Init(const AttributionSettings& s, std::function<void(int)> onInit,
                       std::function<void(const std::string&)> onAttribution) {
  const std::string url = ServicesEndpoint::Endpoint("/v1/attribution/init");
  if (url.empty()) {
    if (onInit) onInit(kResultNoConnection);
    return;
  }
  const json body{{"appKey", s.appKey},
                  {"userId", s.userId},
                  {"testMode", s.debugMode},
                  {"settings",
                   {{"logging", s.logging},
                    {"dataProtectionRegion", s.dataProtectionRegion},
                    {"adPersonalization", s.adPersonalization},
                    {"adUserData", s.adUserData},
                    {"report2G", s.report2G},
                    {"childDirected", s.childDirected},
                    {"kidsApp", s.kidsApp},
                    {"authorizationWaitSeconds", s.authorizationWaitSeconds},
                    {"remoteConfig", s.remoteConfig},
                    {"remoteConfigMergeType", s.remoteConfigMergeType}}}};
  net::HttpClient::Shared().PostJson(
      url, body.dump(), [onInit, onAttribution](const net::HttpResponse& r) {
        if (!r.ok()) {
          if (onInit) onInit(r.status > 0 ? r.status : kResultNoConnection);
          return;
        }
        const json answer = json::parse(r.body, nullptr, false);
        if (onInit) onInit(answer.is_object() && answer.value("ok", false) ? kResultOk : 1);
        if (onAttribution && answer.is_object() && answer.contains("attribution"))
          onAttribution(answer["attribution"].dump().substr(0, 1024));
      });
}

void Attribution::TrackAdRevenue(const AdImpression& a) {
  const std::string url = ServicesEndpoint::Endpoint("/v1/attribution/ad_revenue");
  if (url.empty()) return;
  json custom = json::object();
  for (const auto& [k, v] : a.customProperties) custom[k] = v;
  const json body{{"appKey", appKey()},
                  {"adPlatform", a.adPlatform},
                  {"mediationPlatform", a.mediationPlatform},
                  {"adAppId", a.adAppId},
                  {"adId", a.adId},
                  {"adType", a.adType},
                  {"ecpm", a.ecpm},
                  {"currency", a.currency},
                  {"rendered", a.rendered},
                  {"custom", custom}};
  net::HttpClient::Shared().PostJson(url, body.dump(), [](const net::HttpResponse& r) {
    if (!r.ok()) Log::Warning(kLog, "ad revenue report not delivered: ", r.error);
  });
}

}  // namespace eng::sdk
