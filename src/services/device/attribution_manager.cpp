/*
 * Turns paid-impression records from three ad networks into one common report for the attribution
 * SDK. The Report methods are static and read no component state: the per-format entry points of
 * network A all meet in ReportNetworkA, and every network's path ends in Send, which fills in the
 * shared fields. OnEnable starts the SDK with the component's key and test flag.
 */
#include "services/device/attribution_manager.h"

#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/sdk/attribution/attribution.h"

namespace golf {

namespace {
eng::TypeRegistration<AttributionManager> reg("AttributionManager", [](auto& t) {
  t.Field("appKey", &AttributionManager::appKey).Field("testMode", &AttributionManager::testMode);
});

constexpr const char* kLog = "attribution";

void Send(const std::string& platform, const char* mediation, const std::string& adId, double ecpm,
          double revenue) {
  eng::sdk::AdImpression a;
  a.adPlatform = platform;
  a.mediationPlatform = mediation;
  a.adAppId = "";
  a.adId = adId;
  a.adType = 0;
  a.ecpm = ecpm;
  a.currency = "USD";
  a.rendered = true;
  // The plain revenue travels as a custom property, beside the per-thousand figure in ecpm.
  a.customProperties = {{"custom_ad_impression", revenue}};
  eng::sdk::Attribution::TrackAdRevenue(a);
}
}  // namespace

void AttributionManager::OnEnable() {
  eng::sdk::Attribution::PreInit(appKey);
  eng::sdk::AttributionSettings s;
  s.appKey = appKey;
  s.debugMode = testMode;
  s.logging = testMode;
  s.authorizationWaitSeconds = 0;
  s.remoteConfig = true;
  eng::sdk::Attribution::Init(
      s, [](int code) { eng::Log::Info(kLog, "attribution initialised: result ", code); },
      [](const std::string& data) { eng::Log::Info(kLog, "attribution: ", data); });
}

void AttributionManager::ReportNetworkA(const AdValue& value, const NetworkAAd& ad) {
  // Dividing micros by a million gives currency units; dividing by a thousand gives that amount
  // times 1000, the rate per thousand impressions. For example, 2500 micros is a revenue of 0.0025
  // and an ecpm of 2.5.
  Send(ad.adSourceName, kNetworkA, ad.adUnitId, static_cast<double>(value.valueMicros) / 1000.0,
       static_cast<double>(value.valueMicros) / 1000000.0);
}
void AttributionManager::ReportRewarded(const AdValue& v, const NetworkAAd& ad) {
  ReportNetworkA(v, ad);
}
void AttributionManager::ReportRewardedInterstitial(const AdValue& v, const NetworkAAd& ad) {
  ReportNetworkA(v, ad);
}
void AttributionManager::ReportInterstitial(const AdValue& v, const NetworkAAd& ad) {
  ReportNetworkA(v, ad);
}
void AttributionManager::ReportAppOpen(const AdValue& v, const NetworkAAd& ad) {
  ReportNetworkA(v, ad);
}
void AttributionManager::ReportBanner(const AdValue& v, const NetworkAAd& ad) {
  ReportNetworkA(v, ad);
}

void AttributionManager::ReportNetworkB(const NetworkBImpression& i) {
  // Revenue is already in currency units here, so only the ecpm is scaled: 0.004 becomes 4.0.
  Send(i.networkName, kNetworkB, i.networkPlacement, i.revenue * 1000.0, i.revenue);
}
void AttributionManager::ReportNetworkC(const NetworkCImpression& i) {
  Send(i.adNetwork, kNetworkC, i.instanceId, i.revenue * 1000.0, i.revenue);
}

}  // namespace golf
