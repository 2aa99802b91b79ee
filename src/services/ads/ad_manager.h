#pragma once
// Ad network A's manager: waits for a usable connection, runs the consent step and
// the network's initialisation, holds load requests made while the network cannot
// serve them (replayed one per `_loadRequestsDelay` seconds once it can), and
// offers load, display and availability operations for five formats, each a
// component on a child object.

#include <deque>
#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "services/ads/ad_common.h"

namespace golf {

class BannerAd;
class InterstitiallAd;
class RewardeddAd;
class InterstitialRewardedAd;
class AppOpenedAd;
enum class BannerAdPosition;

// Runs the consent step and then the network's initialisation.
class NetworkAInitialization : public eng::Component {
 public:
  std::vector<OnInitializedEvent> _onInitializedEvents;
  std::function<void()> _initializationCallback;
  bool _gdprConcluded = false;

  void Init(std::function<void()> callback);
  void OnEnable() override;

 private:
  eng::Routine Initialise();
  eng::Routine RunAfterInitialisation();
  bool started_ = false;
};

class AdManager : public eng::Component {
 public:
  static inline eng::Ref<AdManager> Main;

  int _minimumRamRequired = 1024;
  float _loadRequestsDelay = 0.5f;
  eng::Event<> _onAdNotAvailable, _onInstantAdLoading, _onInstantAdFinished;

  eng::Ref<NetworkAInitialization> _networkInit;
  eng::Ref<BannerAd> _bannerAd;
  eng::Ref<InterstitiallAd> _interstitiallAd;
  eng::Ref<RewardeddAd> _rewardeddAd;
  eng::Ref<InterstitialRewardedAd> _interstitialRewardedAd;
  eng::Ref<AppOpenedAd> _appOpenedAd;

  bool RewardedAdActive = false;
  bool InterstitialAdActive = false;
  bool RewardedInterstitialAdActive = false;
  bool _initialized = false;
  bool _gdprConcluded = false;

  AdEvents BannerAdEvents, InterstitialAdEvents, RewardedAdEvents, RewardedInterstitialAdEvents,
      AppOpenAdEvents;

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  bool CanShowAd() const;
  bool CanShowAppOpenAd() const;
  bool RestrictBackgroundAppOpen() const;
  void SetRestrictBackgroundAppOpen(bool restrict);

  void DisplayBannerAd(int adIndex, AdLoadCallbacks load = {}, AdCallback onViewSuccess = {});
  void CollapsibleBannerAd(int adIndex, AdLoadCallbacks load = {}, AdCallback onViewSuccess = {});
  void ToggleBannerAd(int adIndex, bool show);
  void SetBannerAdPosition(int adIndex, BannerAdPosition position);
  void DestroyBannerAd(int adIndex, bool stopReloading);

  void LoadInterstitialAd(int adIndex, AdLoadCallbacks load = {});
  void LoadRewardedInterstitialAd(int adIndex, AdLoadCallbacks load = {});
  void LoadRewardedAd(int adIndex, AdLoadCallbacks load = {});

  void DisplayInterstitialAd(int adIndex, bool reload, AdShowCallbacks show);
  void DisplayRewardedAd(int adIndex, bool reload, AdShowCallbacks show);
  void DisplayRewardedInterstitialAd(int adIndex, bool reload, AdShowCallbacks show);

  void InstantInterstitialAd(int adIndex, AdLoadCallbacks load, AdShowCallbacks show);
  void InstantRewardedInterstitialAd(int adIndex, AdLoadCallbacks load, AdShowCallbacks show);
  void InstantRewardedAd(int adIndex, AdLoadCallbacks load, AdShowCallbacks show);

  void LoadAppOpenAd(int adIndex, bool reload, AdLoadCallbacks load = {},
                     AdShowCallbacks show = {});
  void ShowAppopenAd(int adIndex, AdCallback onShow, AdCallback onAdNotAvailable,
                     AdShowCallbacks show = {});

  bool IsInterstitialAvailable(int adIndex) const;
  bool IsRewardedInterstitialAvailable(int adIndex) const;
  bool IsRewardedAvailable(int adIndex) const;
  bool IsAppOpenAvailable(int adIndex) const;

  // Waits `reloadDelay` seconds of game time, then runs `reloadMethod` if the network
  // can serve; otherwise queues it and runs `noConnectionCallback`.
  eng::CoroutineHandle ReloadAd(float reloadDelay, std::function<void()> reloadMethod,
                                std::function<void()> noConnectionCallback);
  void StopReloading(eng::CoroutineHandle handle);

  // Runs the request now when the network can serve, else keeps it for later.
  void RunOrQueue(std::function<void()> request);
  size_t queuedRequests() const { return _adLoadRequests.size(); }

  // Posts a callback to the main thread (run at the next frame update).
  static void BroadcastAdResult(AdCallback adEvent);

 private:
  eng::Routine StartNetwork();
  eng::Routine Reload(float delay, std::function<void()> method,
                      std::function<void()> noConnection);

  std::deque<std::function<void()>> _adLoadRequests;
  bool started_ = false;
};

}  // namespace golf
