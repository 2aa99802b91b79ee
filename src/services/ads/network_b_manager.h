/*
 * Declares the component through which the game uses one ad network, and the components that hold
 * each ad format's state. Calls enter at NetworkBManager, reached through the static `Main`, and
 * name an ad by its position in a format's `units`. The three full-screen formats share one base
 * class and differ through its virtual hooks; banners have a component of their own. Subscriptions
 * made with Listen leave behind closures that undo them, kept in a format's `unsubscribe_` list.
 */
#pragma once
// Ad network B's manager and formats. The library addresses ads by ad-unit
// identifier and names the identifier in every event; each format keeps a map from
// identifier to its unit. Automatic loads rotate through every unit (none is
// excluded) and retry with the back-off; requests made while the network cannot
// serve wait in the manager's queue, replayed one per `_delayBetweenLoadRequests`
// seconds once the connection is back.

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/sdk/ads/ad_service.h"
#include "services/ads/ad_common.h"

namespace eng::sdk::network_b {
// A forward declaration is enough for the reference that ReportNetworkBRevenue takes; code that
// reads the fields has to include the library's header.
struct AdInfo;
struct ErrorInfo;
struct Reward;
}  // namespace eng::sdk::network_b

namespace golf {

class NetworkBInitialization : public eng::Component {
 public:
  std::vector<OnInitializedEvent> _onInitializedEvents;
  void Init(std::function<void()> callback);

 private:
  eng::Routine RunActions();
  std::function<void()> callback_;
  eng::ListenerId listener_ = 0;
};

// Holds one slot per callback, not one per request, so storing a new request's callbacks on a unit
// replaces those still waiting there.
struct NetworkBAdUnit {
  std::string AdUnitID;
  AdCallback _onLoadSuccess, _onLoadFail, _onViewSuccess, _onViewFail, _onClosed, _onRewardGranted;
  bool _reloadOnLoadFail = false;
  bool _reloadOnComplete = false;
  // Separate from the format-wide counter of the same name. Inside the format's methods a bare
  // `_retryAttempt` is the format's, so this one has to be reached through the unit.
  int _retryAttempt = 0;
  eng::CoroutineHandle _reloadRoutine;
};

// The interstitial is the model; rewarded and app-open follow it.
class NetworkBFullScreenFormat : public eng::Component {
 public:
  std::vector<NetworkBAdUnit> units;
  // Values are positions in `units`, so reordering or erasing units after the map is filled leaves
  // it pointing at the wrong ones. A key occurs once, so two units with the same identifier cannot
  // both be found through it.
  std::map<std::string, int> _adIndexes;
  bool _initialized = false;  // the format's network events are subscribed
  bool _autoLoad = false;
  int _adIDIndex = 0;
  int _loadedAdIndex = 0;
  int _retryAttempt = 0;
  eng::CoroutineHandle _reloadRoutine;

  void OnDestroy() override;

  void LoadAdAuto();
  void LoadAd(int adIndex, bool reloadOnLoadFail, bool reloadOnComplete, AdCallback onLoadSuccess,
              AdCallback onLoadFail);
  void ShowAd(int adIndex, bool reload, AdCallback onViewSuccess, AdCallback onViewFail,
              AdCallback onClosed, AdCallback onRewardGranted = {});
  bool IsReady(int adIndex) const;

 protected:
  NetworkBFullScreenFormat(eng::sdk::AdFormat format, std::string label)
      : format_(format), label_(std::move(label)) {}
  // The hooks do nothing by default, so a format overrides just the ones it needs: interstitial
  // and rewarded take SetActive, app-open takes OnEnded.
  virtual void SetActive(bool) {}
  virtual void OnDisplayed(int) {}
  virtual void OnEnded(int, bool /*failed*/) {}
  // The cast keeps the comparison signed. With three units, 0 to 2 pass while -1 and 3 are
  // refused; with no units, no index passes.
  bool ValidUnit(int i) const { return i >= 0 && i < static_cast<int>(units.size()); }
  int UnitOf(const std::string& id) const;
  void Subscribe();
  void LoadUnit(int i);
  void Ended(int i, bool failed);

  eng::sdk::AdFormat format_;
  std::string label_;
  std::vector<std::function<void()>> unsubscribe_;
};

class InterstitialAd : public NetworkBFullScreenFormat {
 public:
  InterstitialAd() : NetworkBFullScreenFormat(eng::sdk::AdFormat::Interstitial, "Interstitial") {}

 protected:
  void SetActive(bool active) override;
};

class RewardedAd : public NetworkBFullScreenFormat {
 public:
  RewardedAd() : NetworkBFullScreenFormat(eng::sdk::AdFormat::Rewarded, "Rewarded") {}

 protected:
  void SetActive(bool active) override;
};

class AppOpenAd : public NetworkBFullScreenFormat {
 public:
  AppOpenAd() : NetworkBFullScreenFormat(eng::sdk::AdFormat::AppOpen, "App Open") {}
  static constexpr float kResumeGuardSeconds = 0.5f;

  eng::Event<> _onAppOpenAdOpen, _onAppOpenAdClose;
  bool RestrictBackgroundAppOpen = false;
  bool _alreadyShowedAd = false;

  void Awake() override;
  // Replaces the base class's OnDestroy in virtual dispatch, so the base's clean-up runs for this
  // format only if this override calls it.
  void OnDestroy() override;
  void ShowAppOpenAd(AdCallback onAdNotAvailable);

 protected:
  void OnEnded(int i, bool failed) override;

 private:
  void OnResume();
  eng::ListenerId pauseListener_ = 0;
};

// Unlike NetworkBAdUnit it has no retry counter, reload flag or coroutine handle, and its
// callbacks cover loading alone.
struct NetworkBBannerUnit {
  std::string AdUnitID;
  eng::sdk::BannerPosition _bannerPosition = eng::sdk::BannerPosition::Bottom;
  eng::Color _backgroundColor{1, 1, 1, 1};
  AdCallback _onLoadSuccess, _onLoadFail;
};

// Not derived from NetworkBFullScreenFormat, so it repeats the unit list, index map and
// unsubscribe list; a change to the shared base does not reach banners.
class BannerrAd : public eng::Component {
 public:
  std::vector<NetworkBBannerUnit> units;
  std::map<std::string, int> _adIndexes;
  bool _initialized = false;

  void OnDestroy() override;
  void LoadBannerAd(int adIndex, AdCallback onLoadSuccess, AdCallback onLoadFail);
  void DisplayBannerAd(int adIndex);
  void ToggleBannerAd(int adIndex, bool show);
  void DestroyBannerAd(int adIndex);

 private:
  std::vector<std::function<void()>> unsubscribe_;
};

class NetworkBManager : public eng::Component {
 public:
  static inline eng::Ref<NetworkBManager> Main;
  static constexpr int kMinimumRamMegabytes = 1100;

  float _delayBetweenLoadRequests = 0.5f;
  eng::Event<> _onAdNotAvailable;
  eng::Ref<NetworkBInitialization> _networkInit;
  eng::Ref<BannerrAd> _bannerAd;
  eng::Ref<InterstitialAd> _interstitialAd;
  eng::Ref<RewardedAd> _rewardedAd;
  eng::Ref<AppOpenAd> _appOpenAd;
  bool RewardedAdActive = false;
  bool InterstitialAdActive = false;
  bool _initialized = false;

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  // Looks at initialisation alone, so it can be true without a connection; whether a given ad is
  // loaded is a separate question.
  bool CanShowAd() const { return _initialized; }
  bool CanLoadAd() const;
  // Keeps an app-open ad from covering another full-screen ad. Either flag is enough to refuse, so
  // a flag left set after its ad has ended would block app-open ads until it is cleared.
  bool CanShowAppOpenAd() const { return !RewardedAdActive && !InterstitialAdActive; }
  bool RestrictBackgroundAppOpen() const;
  void SetRestrictBackgroundAppOpen(bool restrict);

  void LoadBannerAd(int adIndex, AdCallback onLoadSuccess = {}, AdCallback onLoadFail = {});
  void DisplayBannerAd(int adIndex);
  void DestroyBannerAd(int adIndex);
  void ToggleBannerAd(int adIndex, bool show);
  void LoadInterstitialAd(int adIndex, AdCallback onLoadSuccess = {}, AdCallback onLoadFail = {});
  void LoadRewardedAd(int adIndex, AdCallback onLoadSuccess = {}, AdCallback onLoadFail = {});
  void LoadAppOpenAd(int adIndex, bool reloadOnLoadFail, bool reloadOnComplete,
                     AdCallback onLoadSuccess = {}, AdCallback onLoadFail = {});
  // The close callback comes first here, while NetworkBFullScreenFormat::ShowAd takes success,
  // failure, then close. They all have the same type, so the compiler does not notice a mix-up
  // when they are passed on.
  void DisplayInterstitialAd(int adIndex, bool reload, AdCallback onAdClose,
                             AdCallback onViewSuccess, AdCallback onViewFail,
                             AdCallback onRewardGranted = {});
  void DisplayRewardedAd(int adIndex, int fallbackAdIndex, bool reload, AdCallback onAdClose,
                         AdCallback onViewSuccess, AdCallback onViewFail,
                         AdCallback onRewardGranted);
  void ShowAppOpen(int adIndex, AdCallback onAppOpenAdNotAvailable);
  bool IsInterstitialAvailable(int adIndex) const;
  bool IsRewardedAvailable(int adIndex) const;
  bool IsAppOpenAvailable(int adIndex) const;

  eng::CoroutineHandle ReloadAd(float reloadDelay, std::function<void()> reloadMethod,
                                std::function<void()> noConnectionCallback);
  void StopReloading(eng::CoroutineHandle handle);
  // The request may run long after this call returns, so it must own what it captures; a reference
  // to a caller's local would dangle by the time it is replayed.
  void RunOrQueue(std::function<void()> request);
  size_t queuedRequests() const { return _adLoadRequests.size(); }

 private:
  eng::Routine StartNetwork();
  eng::Routine Reload(float delay, std::function<void()> method,
                      std::function<void()> noConnection);
  std::deque<std::function<void()>> _adLoadRequests;
  bool started_ = false;
};

// Adds a listener and keeps how to take it away again.
template <class... Args, class F>
void Listen(std::vector<std::function<void()>>& unsubscribe, eng::Event<Args...>& event,
            F listener) {
  // The closure holds the event by reference and the listener by identifier, so the event must
  // still exist when the closure runs. `Args` is deduced from the event, which lets one list hold
  // the undo steps of events with different signatures.
  const eng::ListenerId id = event.AddListener(std::move(listener));
  unsubscribe.push_back([&event, id] { event.RemoveListener(id); });
}

// "ad_impression" and the attribution report of one paid network B impression.
void ReportNetworkBRevenue(const eng::sdk::network_b::AdInfo& info, bool toAttribution);

}  // namespace golf
