#pragma once
// The attribution service's client: initialisation with the application key and
// one ad-revenue report per paid impression, both sent to the services server.
// Callbacks run on the main thread. Reports are sent even when initialisation
// failed; their delivery is the service's concern (a failure is logged).

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace eng::sdk {

struct AttributionSettings {
  std::string appKey;
  std::string userId;
  bool debugMode = false;
  bool logging = false;
  bool dataProtectionRegion = false;
  bool adPersonalization = false;
  bool adUserData = false;
  bool report2G = false;
  bool childDirected = false;
  bool kidsApp = false;
  double authorizationWaitSeconds = 0;
  bool remoteConfig = true;
  std::string remoteConfigMergeType = "default";
};

struct AdImpression {
  std::string adPlatform;
  std::string mediationPlatform;
  std::string adAppId;
  std::string adId;
  int adType = 0;
  double ecpm = 0;
  std::string currency = "USD";
  bool rendered = true;
  std::vector<std::pair<std::string, double>> customProperties;
};

class Attribution {
 public:
  static constexpr int kResultOk = 0;
  static constexpr int kResultNoConnection = -1;

  static void PreInit(const std::string& appKey);
  // onInit gets kResultOk or an error code; onAttribution the attribution data text.
  static void Init(const AttributionSettings& settings, std::function<void(int)> onInit,
                   std::function<void(const std::string&)> onAttribution);
  static void TrackAdRevenue(const AdImpression& impression);
  // What PreInit was given (the reports name the application).
  static std::string appKey();
};

}  // namespace eng::sdk
