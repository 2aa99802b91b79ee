#include "services/ads/ad_revenue.h"

#include "platform/core/log.h"
#include "platform/core/reset_hooks.h"
#include "services/remote_config/remote_config_manager.h"

namespace golf {

namespace {
struct State {
  std::vector<AttributionImpression> reports;
  std::vector<std::vector<AdParameter>> impressions;
};
State& S() {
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
  if (S().reports.size() >= kKept) S().reports.erase(S().reports.begin());
  S().reports.push_back(impression);
}

void LogAdImpression(const std::vector<AdParameter>& parameters) {
  RemoteConfigManager::Ensure().LogEvent("ad_impression");
  if (S().impressions.size() >= kKept) S().impressions.erase(S().impressions.begin());
  S().impressions.push_back(parameters);
}

const std::vector<AttributionImpression>& attributionReports() { return S().reports; }
const std::vector<std::vector<AdParameter>>& adImpressionEvents() { return S().impressions; }

}  // namespace golf
