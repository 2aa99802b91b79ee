#pragma once
// The advertisement facade: game code asks it for a rewarded or an interstitial ad
// and never talks to an ad network. Each format has a main and a fallback network;
// the facade picks the one with a ready ad, retries a failed display once on the
// fallback, logs the request's events, runs the start-up gate that shows the first
// app-open ad while the game loads, and coordinates app-open ads when the game
// returns from the background.
//
// Callback contract: every callback comes on the main thread; a request that finds
// no ready ad produces no callback at all; the reward comes at most once per shown
// ad, and only when the player earned it.

#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace eng {
class GameObject;
}

namespace golf {

class RemoteConfigManager;

enum class AD_TYPE { NETWORK_A = 0, NETWORK_B = 1, NETWORK_C = 2 };

struct AD_Type {
  AD_TYPE Main_Ad = AD_TYPE::NETWORK_A;
  AD_TYPE Fallback_Ad = AD_TYPE::NETWORK_B;
};

class AdsManager : public eng::Component {
 public:
  using Callback = std::function<void()>;

  static inline eng::Ref<AdsManager> Instance;

  AD_Type Appopen_Type{AD_TYPE::NETWORK_A, AD_TYPE::NETWORK_B};
  AD_Type Interstitial_Type{AD_TYPE::NETWORK_A, AD_TYPE::NETWORK_B};
  AD_Type RVD_Type{AD_TYPE::NETWORK_A, AD_TYPE::NETWORK_B};
  int AdNotAvailable = 0;
  bool timeFinished = false;
  float EventTimer = 0;
  float EventTimerVal = 3;
  bool IsEventTimerDeactive = false;

  // The start-up gate's bounds: the time-out once remote data is in, and how long
  // it waits for remote configuration at all (the remote fetch may never succeed).
  float startupTimeout = 15.f;
  float remoteConfigWaitLimit = 10.f;

  void Awake() override;
  void OnEnable() override;
  void Start() override;

  void ShowRewarded(int adIndex, bool reload, Callback onViewSuccess, Callback onAdClose,
                    Callback onViewFail, Callback onRewardGranted);
  void ShowInterstitial(int adIndex, bool reload, Callback onAdOpen, Callback onAdClose,
                        Callback onViewFail);

  bool CanShow_Ads() const;
  bool Check_Any_Interstitial_Available() const;
  bool Check_Rewarded_Available() const;
  bool CanShow_Main_Ads(AD_TYPE adType) const;
  bool Check_Interstitial_Available(AD_TYPE adType) const;
  bool Check_Rewarded_Available(AD_TYPE adType) const;
  bool Check_AppOpen_Available(AD_TYPE adType) const;

  void LogEvent(const std::string& name) const;
  void LogEvent(const std::string& name, const eng::GameObject& sender) const;

  // The start-up gate; the start-up scene waits for it before the menu appears.
  eng::Routine WaitForAdLoading();
  // Starts the gate on the facade; a second call while it runs does nothing.
  void StartAdLoadingGate();
  bool adLoadingFinished() const { return gateFinished_; }

  bool CanShowAppOpen() const;
  void Show_AppOpen(Callback callback);
  void ToggleBanner(AD_TYPE adType, int adIndex, bool show);

  // Creates the run's facade (with the three networks, the notice and the ad
  // screens) on objects that survive scene loads, if none exists.
  static AdsManager& Ensure();

 private:
  bool CheckCanShowAd(AD_TYPE adType) const;
  bool IsInterstitialAvailable(AD_TYPE adType) const;
  bool IsRewardedAvailable(AD_TYPE adType) const;
  bool IsAppOpenAvailable(AD_TYPE adType) const;
  void Show_Rewarded(AD_TYPE adType, int adIndex, bool reload, Callback onViewSuccess,
                     Callback onAdClose, Callback onViewFail, Callback onRewardGranted,
                     const std::string& eventKey);
  void Show_Interstitial(AD_TYPE adType, int adIndex, bool reload, Callback onAdOpen,
                         Callback onAdClose, Callback onViewFail, const std::string& eventKey);
  void Show_AppOpen(AD_TYPE adType);
  void LoadAppOpen(AD_TYPE adType, int adIndex, bool reload);
  eng::Routine LoadAppOpenWhenReady(AD_TYPE adType, int adIndex, bool reload);
  void StartEventTimer();
  eng::Routine EventTimerRoutine();
  eng::Routine TimeOutCheck();
  eng::Routine AppOpenRetry();
  eng::Routine Gate();
  bool RemoteReady(bool (RemoteConfigManager::*flag)() const) const;

  bool primary_ = false;  // the registered facade; a second copy stays inert
  bool gateRunning_ = false;
  bool gateFinished_ = false;
  float remoteDeadline_ = 0;
  eng::CoroutineHandle appOpenRetry_;
  eng::CoroutineHandle eventTimer_;
};

// The standard rewarded request of the game's offers: logs "rewarded_click", and
// "rewarded_showed", "rewarded_failed" or "rewarded_received" as the ad reports back;
// only `grant` changes the game.
void RequestRewarded(std::function<void()> grant);

// An interstitial at a placement whose switch (and exclusion list) the caller read.
void RequestInterstitial();

}  // namespace golf
