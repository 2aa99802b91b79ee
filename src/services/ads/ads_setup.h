#pragma once
// The run's advertisement objects, made once and kept across scene loads: the three
// network managers with their formats and ad units, the facade, the not-available
// notice and the ad screens, with the bindings between them.

#include <string>
#include <vector>

namespace golf {

struct AdsSetup {
  // Ad-unit identifiers per network and format, in rotation order.
  std::vector<std::string> aInterstitial{"a-interstitial-1", "a-interstitial-2"};
  std::vector<std::string> aRewarded{"a-rewarded-1", "a-rewarded-2"};
  std::vector<std::string> aRewardedInterstitial{"a-rewarded-interstitial-1"};
  std::vector<std::string> aAppOpen{"a-app-open-1"};
  std::vector<std::string> aBanner{"a-banner-1"};
  std::vector<std::string> bInterstitial{"b-interstitial-1"};
  std::vector<std::string> bRewarded{"b-rewarded-1"};
  std::vector<std::string> bAppOpen{"b-app-open-1"};
  std::vector<std::string> bBanner{"b-banner-1"};
  // Whether the banner of network A loads once the network is up.
  bool bannerOnStart = true;
};

// Builds everything from the default set-up, unless the facade already exists.
void BuildAdServices();
void BuildAdServices(const AdsSetup& setup);

}  // namespace golf
