#pragma once
// Ad network A's full-screen formats. The four share one model, told here on the
// interstitial: a list of ad units in rotation order, automatic loads that take the
// next unit taking part in autoplay and retry a failure with the back-off, loads of
// one unit by index with that unit's own retries, and shows that post the caller's
// callbacks to the main thread as the network reports the ad's events.
//
// The formats differ only in small ways: the rewarded ones pass a reward callback,
// a rewarded-interstitial load by index always makes that unit the current one, and
// the app-open format keeps its show callbacks per unit, refreshes a held ad after
// four hours, prefers unit 0, hides the banners while it is on screen and shows
// itself when the game returns to the foreground.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/sdk/ads/ad_service.h"
#include "services/ads/ad_common.h"

namespace eng::sdk::network_a {
class FullScreenAd;
}

namespace golf {

struct FullScreenAdUnit {
  std::string AdUnitID;
  bool ExcludeFromAutoplay = false;

  std::shared_ptr<eng::sdk::network_a::FullScreenAd> ad;
  eng::CoroutineHandle _adReloadRoutine;
  int _adRequestsSent = 0;
  bool _reloadOnLoadFail = false;
  bool _reloadAfterCompletion = false;
  AdLoadCallbacks callbacks;             // of the last load, reused by the unit's reloads
  AdShowCallbacks showStored;            // app-open: given at load time, kept for every show
  eng::CoroutineHandle _refreshRoutine;  // app-open: the 4-hour refresh
};
using InterstitialAdUnit = FullScreenAdUnit;
using RewardedAdUnit = FullScreenAdUnit;
using RewardedInterstitialAdUnit = FullScreenAdUnit;
using AppOpenAdUnit = FullScreenAdUnit;

class FullScreenAdFormat : public eng::Component {
 public:
  std::vector<FullScreenAdUnit> units;
  int _adIDIndex = 0;
  int _lastAdIndex = 0;
  int _adRequestsSent = 0;
  eng::CoroutineHandle _adReloadRoutine;
  AdLoadCallbacks
      autoCallbacks;  // _onAdRequested, _onLoadSuccess, _onLoadFail of the last automatic load

  void Awake() override;

  // Format level: adIndex < 0 is the automatic choice.
  void Load(int adIndex, AdLoadCallbacks callbacks);
  void LoadAuto() { Load(-1, {}); }
  void LoadAtIndex(int adIndex) { Load(adIndex, {}); }
  // The next automatic load, with the callbacks of the last one.
  void Reload();
  void Show(int adIndex, bool reload, AdShowCallbacks callbacks);
  void Instant(int adIndex, AdLoadCallbacks load, AdShowCallbacks show);
  bool IsAdAvailable(int adIndex) const;
  void DestroyAd(int adIndex, bool stopReloading);
  void ResetReloadRequests();

  bool autoplayRefused() const { return autoplayRefused_; }
  const std::string& label() const { return label_; }

 protected:
  FullScreenAdFormat(eng::sdk::AdFormat format, std::string label)
      : format_(format), label_(std::move(label)) {}
  virtual void SetActive(bool) {}
  virtual AdEvents* Events() const;
  virtual bool RewardedFormat() const { return false; }
  virtual bool AlwaysTakeExplicitIndex() const { return false; }
  // The app-open format hides the banners while its ad is up.
  virtual void OnScreen(bool) {}

  bool ValidUnit(int i) const { return i >= 0 && i < static_cast<int>(units.size()); }
  bool Showable(int i) const;
  std::vector<bool> Excluded() const;
  void LoadUnit(int i, bool reload, AdLoadCallbacks callbacks);
  void ShowUnit(int i, bool reload, AdShowCallbacks callbacks, AdCallback onNotReady = {});
  void ScheduleFormatRetry();
  void ScheduleUnitRetry(int i);
  void ResetUnitRetries(int i);
  virtual void OnUnitLoaded(int) {}

  eng::sdk::AdFormat format_;
  std::string label_;
  bool autoplayRefused_ = false;
};

class InterstitiallAd : public FullScreenAdFormat {
 public:
  InterstitiallAd() : FullScreenAdFormat(eng::sdk::AdFormat::Interstitial, "Interstitial") {}
  static constexpr const char* TEST_AD_ID = "test-interstitial-a";

 protected:
  void SetActive(bool active) override;
  AdEvents* Events() const override;
};

class RewardeddAd : public FullScreenAdFormat {
 public:
  RewardeddAd() : FullScreenAdFormat(eng::sdk::AdFormat::Rewarded, "Rewarded") {}
  static constexpr const char* TEST_AD_ID = "test-rewarded-a";

 protected:
  void SetActive(bool active) override;
  AdEvents* Events() const override;
  bool RewardedFormat() const override { return true; }
};

class InterstitialRewardedAd : public FullScreenAdFormat {
 public:
  InterstitialRewardedAd()
      : FullScreenAdFormat(eng::sdk::AdFormat::RewardedInterstitial, "Rewarded Interstitial") {}
  static constexpr const char* TEST_AD_ID = "test-rewarded-interstitial-a";

 protected:
  void SetActive(bool active) override;
  AdEvents* Events() const override;
  bool RewardedFormat() const override { return true; }
  bool AlwaysTakeExplicitIndex() const override { return true; }
};

class AppOpenedAd : public FullScreenAdFormat {
 public:
  AppOpenedAd() : FullScreenAdFormat(eng::sdk::AdFormat::AppOpen, "App Open") {}
  static constexpr const char* TEST_AD_ID = "test-app-open-a";
  static constexpr float kRefreshSeconds = 14400.f;

  bool RestrictBackgroundAppOpen = false;

  void Awake() override;
  void OnDestroy() override;

  void LoadAppOpenAd(int adIndex, bool reload, AdLoadCallbacks load, AdShowCallbacks show);
  void LoadAppOpenAdAuto() { LoadAppOpenAd(-1, true, {}, {}); }
  void LoadAppOpenAdAtIndex(int adIndex) { LoadAppOpenAd(adIndex, false, {}, {}); }
  void ShowAppOpenAd(int adIndex, AdCallback onShow, AdCallback onAdNotAvailable,
                     AdShowCallbacks show);

 protected:
  AdEvents* Events() const override;
  void OnScreen(bool onScreen) override;
  void OnUnitLoaded(int i) override;

 private:
  void OnAppState(bool foreground);
  eng::ListenerId appStateListener_ = 0;
};

}  // namespace golf
