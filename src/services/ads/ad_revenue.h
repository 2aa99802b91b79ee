#pragma once
// Revenue of paid ad impressions: the analytics event "ad_impression" of networks B
// and C, and the in-app ad impression report to the attribution service.

#include <string>
#include <utility>
#include <vector>

namespace golf {

// The names the analytics and attribution reports know the networks by.
inline constexpr const char* kNetworkAPlatform = "network_a";
inline constexpr const char* kNetworkBPlatform = "network_b";
inline constexpr const char* kNetworkCPlatform = "network_c";

struct AttributionImpression {
  std::string adPlatform;         // the network that served the ad
  std::string mediationPlatform;  // one of the names above
  std::string adId;
  double ecpm = 0;
  std::string currency = "USD";
  double revenue = 0;  // "custom_ad_impression"
};

// Sends one impression report to the attribution service.
void ReportToAttribution(const AttributionImpression& impression);

// Logs "ad_impression" with its parameters in the order given, straight to the
// analytics service.
using AdParameter = std::pair<std::string, std::string>;
void LogAdImpression(const std::vector<AdParameter>& parameters);

// What was reported in this run, oldest first (tests and the runner read these).
const std::vector<AttributionImpression>& attributionReports();
const std::vector<std::vector<AdParameter>>& adImpressionEvents();

}  // namespace golf
