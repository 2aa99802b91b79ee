/*
 * Forwards paid ad impressions to the attribution and analytics services and keeps a bounded
 * record of both. The two entry points work independently and share only the state below, which
 * the reset hook empties.
 */
#include "services/ads/ad_revenue.h"

#include <cstdlib>

#include "platform/core/log.h"
#include "platform/core/reset_hooks.h"
#include "platform/sdk/analytics/analytics.h"
#include "services/device/attribution_manager.h"

namespace golf {

namespace {
struct State {
  std::vector<AttributionImpression> reports;
  std::vector<std::vector<AdParameter>> impressions;
};
State& S() {
  // Built on first use, so it does not depend on the order in which files initialise their
  // statics.
  static State s;
  return s;
}
eng::ResetHook resetRevenue{"AdRevenue", [] { S() = {}; }};
constexpr size_t kKept = 256;
}  // namespace

void ReportToAttribution(const AttributionImpression& impression) {
  eng::Log::Info("attribution", "ad impression ", impression.mediationPlatform, " / ",
                 impression.adPlatform, " ", impression.adId, " eCPM ", impression.ecpm, " ",
                 impression.currency);
  // Dropping the oldest first holds the list at 256: the 257th report pushes out the first.
  if (S().reports.size() >= kKept) S().reports.erase(S().reports.begin());
  S().reports.push_back(impression);
  const std::string& m = impression.mediationPlatform;
  // Network A's amount goes out in millionths, rounded by the added 0.5: 0.0000126 becomes 13.1
  // and is cut to 13. A platform name matching none of the three is recorded but not forwarded.
  if (m == kNetworkAPlatform)
    AttributionManager::ReportInterstitial(
        {static_cast<long long>(impression.revenue * 1e6 + 0.5), impression.currency},
        {impression.adId, impression.adPlatform});
  else if (m == kNetworkBPlatform)
    AttributionManager::ReportNetworkB(
        {impression.adPlatform, impression.adId, impression.revenue});
  else if (m == kNetworkCPlatform)
    AttributionManager::ReportNetworkC(
        {impression.adPlatform, impression.adId, impression.revenue});
}

void LogAdImpression(const std::vector<AdParameter>& parameters) {
  std::vector<eng::sdk::AnalyticsParameter> params;
  for (const auto& [name, text] : parameters) {
    // Only "value" is sent as a number; text that strtod cannot read becomes 0.
    if (name == "value")
      params.push_back({name, std::strtod(text.c_str(), nullptr)});
    else
      params.push_back({name, text});
  }
  eng::sdk::Analytics::LogEvent("ad_impression", std::move(params));
  if (S().impressions.size() >= kKept) S().impressions.erase(S().impressions.begin());
  S().impressions.push_back(parameters);
}

// Both accessors return the live lists, so copy entries that must outlast the next report.
const std::vector<AttributionImpression>& attributionReports() { return S().reports; }
const std::vector<std::vector<AdParameter>>& adImpressionEvents() { return S().impressions; }

}  // namespace golf
