#pragma once
// Ad network B's client library: a mediation library addressed by ad-unit
// identifier. Loads, readiness and shows take the identifier; every event names it,
// so one set of events per format serves all of that format's units. Events come on
// the main thread.

#include <string>

#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/sdk/ads/ad_service.h"

namespace eng::sdk::network_b {

inline constexpr const char* kNetworkName = "B";

struct AdInfo {
  std::string adUnitIdentifier;
  std::string adFormat;     // "INTER", "REWARDED", "APPOPEN", "BANNER"
  std::string networkName;  // the mediated network that served the ad
  std::string networkPlacement;
  double revenue = 0;  // in US dollars
  std::string revenuePrecision;
};

struct ErrorInfo {
  int code = 0;
  std::string message;
};

struct Reward {
  std::string label = "coins";
  int amount = 1;
};

struct FormatEvents {
  Event<std::string, AdInfo> OnAdLoadedEvent;
  Event<std::string, ErrorInfo> OnAdLoadFailedEvent;
  Event<std::string, AdInfo> OnAdDisplayedEvent;
  Event<std::string, ErrorInfo, AdInfo> OnAdDisplayFailedEvent;
  Event<std::string, AdInfo> OnAdHiddenEvent;
  Event<std::string, AdInfo> OnAdRevenuePaidEvent;
  Event<std::string, Reward, AdInfo> OnAdReceivedRewardEvent;  // rewarded only
};

// Error codes of load and display failures.
inline constexpr int kErrorNoFill = 204;
inline constexpr int kErrorNotReady = -23;
inline constexpr int kErrorDisplayFailed = -5;

class NetworkB {
 public:
  static void InitializeSdk();
  static bool IsInitialized();
  static Event<>& OnSdkInitializedEvent();
  static void ShowMediationDebugger();

  static FormatEvents& Events(AdFormat format);
  static void Load(AdFormat format, const std::string& adUnitId);
  static bool IsReady(AdFormat format, const std::string& adUnitId);
  static void Show(AdFormat format, const std::string& adUnitId);

  static void CreateBanner(const std::string& adUnitId, BannerPosition position);
  static void SetBannerBackgroundColor(const std::string& adUnitId, Color color);
  static void ShowBanner(const std::string& adUnitId);
  static void HideBanner(const std::string& adUnitId);
  static void DestroyBanner(const std::string& adUnitId);
};

}  // namespace eng::sdk::network_b
