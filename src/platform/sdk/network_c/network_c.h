#pragma once
// Ad network C's client library: one interstitial, one rewarded video and one
// banner placement per game. Interstitials and banners are loaded on request;
// rewarded videos load by themselves and the library reports when one becomes
// available or unavailable. Every paid impression raises the impression-data event
// (empty when the library could not read the impression). Events come on the main
// thread.

#include <optional>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/sdk/ads/ad_service.h"

namespace eng::sdk::network_c {

inline constexpr const char* kNetworkName = "C";
// The placements the game's units are known by.
inline constexpr const char* kInterstitialPlacement = "DefaultInterstitial";
inline constexpr const char* kRewardedPlacement = "DefaultRewardedVideo";
inline constexpr const char* kBannerPlacement = "DefaultBanner";

struct ImpressionData {
  std::string auctionId;
  std::string adUnit;  // the format, as the library names it
  std::string adNetwork;
  std::string instanceName;
  std::string instanceId;
  std::optional<double> revenue;
  std::string precision;
};

struct Placement {
  std::string name;
  std::string rewardName = "coins";
  int rewardAmount = 1;
};

struct Error {
  int code = 0;
  std::string description;
};

class NetworkC {
 public:
  static void Init(const std::string& appKey, const std::vector<AdFormat>& formats);
  static bool initialized();
  static Event<>& OnInitializationCompleted();
  static void ShouldTrackNetworkState(bool track);
  static void OnApplicationPause(bool paused);
  static Event<std::optional<ImpressionData>>& OnImpressionDataReady();

  static void LoadInterstitial();
  static bool IsInterstitialReady();
  static void ShowInterstitial();
  static Event<>& InterstitialOnAdReady();
  static Event<Error>& InterstitialOnAdLoadFailed();
  static Event<>& InterstitialOnAdOpened();
  static Event<>& InterstitialOnAdShowSucceeded();
  static Event<>& InterstitialOnAdClicked();
  static Event<>& InterstitialOnAdClosed();
  static Event<Error>& InterstitialOnAdShowFailed();

  static bool IsRewardedVideoAvailable();
  static void ShowRewardedVideo();
  static Event<>& RewardedOnAdAvailable();
  static Event<>& RewardedOnAdUnavailable();
  static Event<>& RewardedOnAdOpened();
  static Event<>& RewardedOnAdClosed();
  static Event<Placement>& RewardedOnAdRewarded();
  static Event<Error>& RewardedOnAdShowFailed();
  static Event<>& RewardedOnAdClicked();

  // width 0: as wide as the screen, with the library's adaptive height.
  static void LoadBanner(Vec2 size, BannerPosition position);
  static void DisplayBanner();
  static void HideBanner();
  static void DestroyBanner();
  static Event<>& BannerOnAdLoaded();
  static Event<Error>& BannerOnAdLoadFailed();
  static Event<>& BannerOnAdClicked();
  static Event<>& BannerOnAdScreenPresented();
  static Event<>& BannerOnAdScreenDismissed();
  static Event<>& BannerOnAdLeftApplication();

  // Seconds between the library's own attempts to load a rewarded video.
  static inline float rewardedRetrySeconds = 15.f;
};

}  // namespace eng::sdk::network_c
