#pragma once
// Revenue reports to the attribution service: one in-app ad impression report per
// paid impression, from the ad networks' revenue handlers.

#include <string>

#include "platform/core/component.h"

namespace golf {

// What a network A ad reports when it is paid for.
struct AdValue {
  long long valueMicros = 0;  // revenue in millionths of the currency unit
  std::string currencyCode = "USD";
};
struct NetworkAAd {
  std::string adUnitId;
  std::string adSourceName;  // the adapter that served it
};
// Network B's impression record and network C's impression data.
struct NetworkBImpression {
  std::string networkName;
  std::string networkPlacement;
  double revenue = 0;  // currency units
};
struct NetworkCImpression {
  std::string adNetwork;
  std::string instanceId;
  double revenue = 0;
};

class AttributionManager : public eng::Component {
 public:
  // The names the attribution service knows the three networks by.
  static constexpr const char* kNetworkA = "network_a";
  static constexpr const char* kNetworkB = "network_b";
  static constexpr const char* kNetworkC = "network_c";

  std::string appKey = "minigolf-local";
  bool testMode = false;

  void OnEnable() override;

  static void ReportRewarded(const AdValue& value, const NetworkAAd& ad);
  static void ReportRewardedInterstitial(const AdValue& value, const NetworkAAd& ad);
  static void ReportInterstitial(const AdValue& value, const NetworkAAd& ad);
  static void ReportAppOpen(const AdValue& value, const NetworkAAd& ad);
  static void ReportBanner(const AdValue& value, const NetworkAAd& ad);
  static void ReportNetworkB(const NetworkBImpression& impression);
  static void ReportNetworkC(const NetworkCImpression& impression);

 private:
  static void ReportNetworkA(const AdValue& value, const NetworkAAd& ad);
};

}  // namespace golf
