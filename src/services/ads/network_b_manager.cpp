/*
 * Runs ad network B: it starts the SDK, loads and shows interstitial, rewarded, app-open and
 * banner ads, and reports their revenue. The manager starts the network once there is a connection
 * and consent is settled; loads asked for earlier, or while offline, wait in a queue that its
 * coroutine empties with a pause between requests. A full-screen format subscribes to SDK events
 * on its first load, and those events find the unit by its id, run its callbacks and schedule
 * retries. The last loaded unit's index links loading to showing, and retry timers run as
 * coroutines on the manager.
 */
#include "services/ads/network_b_manager.h"

#include <sstream>

#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"
#include "platform/device/device_info.h"
#include "platform/sdk/network_b/network_b.h"
#include "services/ads/ad_manager.h"
#include "services/ads/ad_revenue.h"
#include "services/ads/ads_manager.h"
#include "services/remote_config/remote_config_manager.h"

namespace golf {

namespace nb = eng::sdk::network_b;
using eng::sdk::AdFormat;

namespace {
// Drops the shared Main reference when the reset hooks run, so a manager that wakes afterwards
// does not find an old one and destroy itself as a duplicate.
eng::ResetHook resetB{"NetworkBManager", [] { NetworkBManager::Main.reset(); }};
eng::TypeRegistration<NetworkBManager> reg("NetworkBManager", [](auto& t) {
  t.Field("_delayBetweenLoadRequests", &NetworkBManager::_delayBetweenLoadRequests);
  t.Field("RewardedAdActive", &NetworkBManager::RewardedAdActive);
  t.Field("InterstitialAdActive", &NetworkBManager::InterstitialAdActive);
  t.Field("_initialized", &NetworkBManager::_initialized);
});
eng::TypeRegistration<NetworkBInitialization> regInit("NetworkBInitialization", [](auto&) {});
// The full-screen formats share one LoadAdAuto, but it is registered under a different method name
// for each of them. Code or data that looks a method up by name depends on these strings, so
// renaming the C++ method must leave them alone.
eng::TypeRegistration<InterstitialAd> regI("InterstitialAd", [](auto& t) {
  t.Field("_autoLoad", &InterstitialAd::_autoLoad).Field("_adIDIndex", &InterstitialAd::_adIDIndex);
  t.Field("_loadedAdIndex", &InterstitialAd::_loadedAdIndex);
  t.Method("LoadInterstitialAdAuto", &InterstitialAd::LoadAdAuto);
});
eng::TypeRegistration<RewardedAd> regR("RewardedAd", [](auto& t) {
  t.Field("_autoLoad", &RewardedAd::_autoLoad).Field("_adIDIndex", &RewardedAd::_adIDIndex);
  t.Field("_loadedAdIndex", &RewardedAd::_loadedAdIndex);
  t.Method("LoadRewardedAdAuto", &RewardedAd::LoadAdAuto);
});
eng::TypeRegistration<AppOpenAd> regA("AppOpenAd", [](auto& t) {
  t.Field("_alreadyShowedAd", &AppOpenAd::_alreadyShowedAd);
  t.Field("RestrictBackgroundAppOpen", &AppOpenAd::RestrictBackgroundAppOpen);
  t.Method("LoadAppOpenAdAuto", &AppOpenAd::LoadAdAuto);
});
eng::TypeRegistration<BannerrAd> regBn("BannerrAd", [](auto&) {});

NetworkBManager* Manager() { return NetworkBManager::Main.get(); }

// Uses the stream's default six significant digits, so 0.0123456789 becomes "0.0123457" and very
// small amounts switch to exponent form: 0.00001234 becomes "1.234e-05".
std::string Number(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}
}  // namespace

void ReportNetworkBRevenue(const nb::AdInfo& info, bool toAttribution) {
  LogAdImpression({{"ad_platform", kNetworkBPlatform},
                   {"ad_source", info.networkName},
                   {"ad_unit_name", info.adUnitIdentifier},
                   {"ad_format", info.adFormat},
                   {"value", Number(info.revenue)},
                   {"currency", "USD"}});
  // The revenue goes in twice, once multiplied by 1000 and once as it came: 0.002 is passed as 2
  // and as 0.002. Keep the two in step when changing either.
  if (toAttribution)
    ReportToAttribution({info.networkName, kNetworkBPlatform, info.networkPlacement,
                         info.revenue * 1000, "USD", info.revenue});
}

// Initialisation.

void NetworkBInitialization::Init(std::function<void()> callback) {
  // The callback is stored before InitializeSdk is called, so it is in place whenever the event
  // fires. A second Init replaces the callback but keeps the single listener, so one event never
  // runs it twice.
  callback_ = std::move(callback);
  if (!listener_) {
    eng::Ref<NetworkBInitialization> self(this);
    listener_ = nb::NetworkB::OnSdkInitializedEvent().AddListener([self] {
      if (!self) return;
      if (eng::Application::isDevelopmentBuild()) nb::NetworkB::ShowMediationDebugger();
      eng::Log::Info("ads", "network B initialised");
      if (self->callback_) self->callback_();
      if (self->isActiveAndEnabled()) self->StartCoroutine(self->RunActions());
    });
  }
  nb::NetworkB::InitializeSdk();
}

// The delays add up, because each wait starts after the previous action: delays of 2 and 3 seconds
// fire the actions about 2 and 5 seconds after initialisation.
eng::Routine NetworkBInitialization::RunActions() {
  for (size_t i = 0; i < _onInitializedEvents.size(); ++i) {
    co_await eng::WaitForSeconds{_onInitializedEvents[i].Delay};
    _onInitializedEvents[i].Action.Invoke();
  }
}

// Full-screen formats.

int NetworkBFullScreenFormat::UnitOf(const std::string& id) const {
  auto it = _adIndexes.find(id);
  return it == _adIndexes.end() ? -1 : it->second;
}

// Hooks the format up to the SDK's events once, however many loads follow. The id map is built
// here too, so units added or given a new id later are not recognised by the handlers. If two
// units share an id, the later index wins.
void NetworkBFullScreenFormat::Subscribe() {
  if (_initialized) return;
  _initialized = true;
  for (int i = 0; i < static_cast<int>(units.size()); ++i) _adIndexes[units[i].AdUnitID] = i;
  nb::FormatEvents& ev = nb::NetworkB::Events(format_);
  eng::Ref<NetworkBFullScreenFormat> self(this);
  Listen(unsubscribe_, ev.OnAdLoadedEvent, ([self](const std::string& id, const nb::AdInfo&) {
           if (!self) return;
           const int i = self->UnitOf(id);
           if (!self->ValidUnit(i)) return;
           NetworkBAdUnit& u = self->units[i];
           // A success ends the unit's own retry cycle: the count returns to zero and a pending
           // retry is cancelled, so a timer left from an earlier failure does not ask for the ad
           // again.
           u._retryAttempt = 0;
           if (Manager()) Manager()->StopReloading(u._reloadRoutine);
           Run(u._onLoadSuccess);
           self->_loadedAdIndex = i;
           // The format has its own retry count and timer beside the unit's, used by automatic
           // loading, so both pairs have to be cleared.
           if (self->_autoLoad) {
             self->_retryAttempt = 0;
             if (Manager()) Manager()->StopReloading(self->_reloadRoutine);
           }
         }));
  Listen(unsubscribe_, ev.OnAdLoadFailedEvent,
         ([self](const std::string& id, const nb::ErrorInfo& e) {
           if (!self) return;
           const int i = self->UnitOf(id);
           if (!self->ValidUnit(i)) return;
           NetworkBAdUnit& u = self->units[i];
           eng::Log::Warning("ads", self->label_, " ad failed to load at index ", i,
                             " with error code ", e.code);
           NetworkBManager* m = Manager();
           // Retries the same unit. The count goes up before the delay is worked out, so the first
           // failure waits BackOffDelay(1) and the second BackOffDelay(2). The older timer is
           // stopped first, which leaves at most one pending retry per unit.
           if (u._reloadOnLoadFail && m) {
             u._retryAttempt += 1;
             m->StopReloading(u._reloadRoutine);
             u._reloadRoutine = m->ReloadAd(
                 BackOffDelay(u._retryAttempt),
                 [self, i] {
                   if (self) self->LoadUnit(i);
                 },
                 [self, i] {
                   // Runs when the delay ends with no way to load. The retry then waits in the
                   // manager's queue, and the back-off starts over, so the next failure counts as
                   // the first.
                   if (self && self->ValidUnit(i)) self->units[i]._retryAttempt = 0;
                 });
           }
           Run(u._onLoadFail);
           // Unlike the unit's retry above, this one calls LoadAdAuto and so moves on to the next
           // unit in the rotation instead of asking for the failed one again.
           if (self->_autoLoad && m) {
             self->_retryAttempt += 1;
             const float delay = BackOffDelay(self->_retryAttempt);
             m->StopReloading(self->_reloadRoutine);
             self->_reloadRoutine = m->ReloadAd(
                 delay,
                 [self] {
                   if (self) self->LoadAdAuto();
                 },
                 [self] {
                   if (self) self->_retryAttempt = 0;
                 });
             eng::Log::Info("ads", self->label_, " retrying the next unit in ", delay, " seconds");
           }
         }));
  Listen(unsubscribe_, ev.OnAdDisplayedEvent, ([self](const std::string& id, const nb::AdInfo&) {
           if (!self) return;
           const int i = self->UnitOf(id);
           if (!self->ValidUnit(i)) return;
           Run(self->units[i]._onViewSuccess);
           if (self->format_ == AdFormat::Rewarded)
             RemoteConfigManager::Ensure().LogEvent("rewarded_showed");
           self->OnDisplayed(i);
         }));
  Listen(unsubscribe_, ev.OnAdDisplayFailedEvent,
         ([self](const std::string& id, const nb::ErrorInfo&, const nb::AdInfo&) {
           if (self) self->Ended(self->UnitOf(id), true);
         }));
  Listen(unsubscribe_, ev.OnAdHiddenEvent, ([self](const std::string& id, const nb::AdInfo&) {
           if (self) self->Ended(self->UnitOf(id), false);
         }));
  // App-open revenue is logged as an impression but not passed on to attribution; the other
  // full-screen formats do both.
  Listen(unsubscribe_, ev.OnAdRevenuePaidEvent,
         ([self](const std::string&, const nb::AdInfo& info) {
           if (self) ReportNetworkBRevenue(info, self->format_ != AdFormat::AppOpen);
         }));
  Listen(unsubscribe_, ev.OnAdReceivedRewardEvent,
         ([self](const std::string& id, const nb::Reward&, const nb::AdInfo&) {
           if (!self) return;
           const int i = self->UnitOf(id);
           if (!self->ValidUnit(i)) return;
           // The callback is taken out of the unit before it runs, so if it starts another show,
           // the reward callback stored by that show is not wiped afterwards.
           AdCallback reward = std::move(self->units[i]._onRewardGranted);
           self->units[i]._onRewardGranted = nullptr;  // once per ad
           Run(reward);
         }));
}

void NetworkBFullScreenFormat::OnDestroy() {
  for (auto& off : unsubscribe_) off();
  unsubscribe_.clear();
}

// Common end of a show, reached when the ad is hidden and when it fails to display. An id that
// matches no unit stops here, before any flag or callback is touched.
void NetworkBFullScreenFormat::Ended(int i, bool failed) {
  if (!ValidUnit(i)) return;
  NetworkBAdUnit& u = units[i];
  if (u._reloadOnComplete) LoadUnit(i);
  // Works on a copy, because the callback may show or load again and overwrite the unit's stored
  // callbacks while it is still running.
  AdCallback cb = failed ? u._onViewFail : u._onClosed;
  Run(cb);
  SetActive(false);
  if (failed && format_ == AdFormat::Rewarded)
    RemoteConfigManager::Ensure().LogEvent("rewarded_failed");
  // Keeps the automatic rotation going: after a show ends, the next unit is requested whether or
  // not the ad was seen.
  if (_autoLoad) LoadAdAuto();
  OnEnded(i, failed);
}

// Takes the current unit and moves the index on with wrap-around: with 3 units and _adIDIndex at
// 2, unit 2 is loaded and the index becomes 0. Subscribing comes first so that the result of the
// load is heard.
void NetworkBFullScreenFormat::LoadAdAuto() {
  if (units.empty()) return;
  Subscribe();
  const int i = _adIDIndex % static_cast<int>(units.size());
  _adIDIndex = (i + 1) % static_cast<int>(units.size());
  // From here on the format counts as automatic: failures and finished shows lead to another
  // LoadAdAuto, and nothing in these methods turns it off again.
  _autoLoad = true;
  // The unit's own retry is switched off because the format's retry handles the failure; with both
  // on, one failure would schedule two loads.
  units[i]._reloadOnLoadFail = false;
  units[i]._onLoadSuccess = nullptr;
  units[i]._onLoadFail = nullptr;
  LoadUnit(i);
}

void NetworkBFullScreenFormat::LoadAd(int adIndex, bool reloadOnLoadFail, bool reloadOnComplete,
                                      AdCallback onLoadSuccess, AdCallback onLoadFail) {
  // A negative index means the automatic choice, which has its own retry and carries no callbacks
  // per load.
  if (adIndex < 0) {
    LoadAdAuto();
    return;
  }
  if (!ValidUnit(adIndex)) return;
  Subscribe();
  NetworkBAdUnit& u = units[adIndex];
  u._reloadOnLoadFail = reloadOnLoadFail;
  u._reloadOnComplete = reloadOnComplete;
  u._onLoadSuccess = std::move(onLoadSuccess);
  u._onLoadFail = std::move(onLoadFail);
  LoadUnit(adIndex);
}

void NetworkBFullScreenFormat::LoadUnit(int i) {
  if (!ValidUnit(i)) return;
  NetworkBAdUnit& u = units[i];
  // An ad that is already held is not requested again. No loaded event will follow, so the index
  // that later shows rely on is set here.
  if (nb::NetworkB::IsReady(format_, u.AdUnitID)) {
    eng::Log::Info("ads", label_, " ad at index ", i, " already loaded");
    _loadedAdIndex = i;
    return;
  }
  nb::NetworkB::Load(format_, u.AdUnitID);
}

// A negative index asks about the unit that loaded last, the same one a show with a negative index
// would take.
bool NetworkBFullScreenFormat::IsReady(int adIndex) const {
  const int i = adIndex < 0 ? _loadedAdIndex : adIndex;
  return ValidUnit(i) && nb::NetworkB::IsReady(format_, units[i].AdUnitID);
}

void NetworkBFullScreenFormat::ShowAd(int adIndex, bool reload, AdCallback onViewSuccess,
                                      AdCallback onViewFail, AdCallback onClosed,
                                      AdCallback onRewardGranted) {
  int i = adIndex;
  bool reloadOnComplete = reload;
  // Suppose automatic loading is on, unit 0 loaded last and the caller asks for 2: the rewarded
  // format shows 0, while an interstitial shows 2. Without automatic loading both use 2.
  if (adIndex < 0 || (format_ == AdFormat::Rewarded && _autoLoad)) i = _loadedAdIndex;
  // Ended already calls LoadAdAuto while automatic loading is on, so the reload of this unit is
  // dropped for an explicit index.
  if (adIndex >= 0 && _autoLoad) reloadOnComplete = false;
  if (!ValidUnit(i)) return;
  NetworkBAdUnit& u = units[i];
  // Only a ready ad is shown: a show of a missing ad would leave the active flag set
  // and keep app-open ads off for the rest of the run.
  if (!nb::NetworkB::IsReady(format_, u.AdUnitID)) {
    eng::Log::Warning("ads", label_, " ad at index ", i, " is not ready");
    return;
  }
  // The callbacks, the reload choice and the active flag are all set before Show, since the SDK's
  // events read them from the unit.
  u._onViewSuccess = std::move(onViewSuccess);
  u._onViewFail = std::move(onViewFail);
  u._onClosed = std::move(onClosed);
  u._onRewardGranted = std::move(onRewardGranted);
  u._reloadOnComplete = reloadOnComplete;
  SetActive(true);
  nb::NetworkB::Show(format_, u.AdUnitID);
}

void InterstitialAd::SetActive(bool active) {
  if (Manager()) Manager()->InterstitialAdActive = active;
}
void RewardedAd::SetActive(bool active) {
  if (Manager()) Manager()->RewardedAdActive = active;
}

// App-open.

void AppOpenAd::Awake() {
  eng::Ref<AppOpenAd> self(this);
  // The listener is called on both pausing and resuming; false means the game has come back to the
  // foreground.
  pauseListener_ = eng::Application::pauseChanged().AddListener([self](bool paused) {
    if (self && !paused) self->OnResume();
  });
}

void AppOpenAd::OnDestroy() {
  // The override replaces the base method, so it has to call it; otherwise the format's SDK
  // listeners would stay registered.
  NetworkBFullScreenFormat::OnDestroy();
  if (pauseListener_) eng::Application::pauseChanged().RemoveListener(pauseListener_);
}

void AppOpenAd::ShowAppOpenAd(AdCallback onAdNotAvailable) {
  // This flag is set by Subscribe on the first load, not by the SDK's start, so a show before any
  // load goes straight to the fallback callback.
  if (!_initialized) {
    Run(onAdNotAvailable);
    return;
  }
  NetworkBManager* m = Manager();
  const bool free = m && m->CanShowAppOpenAd();
  if (ValidUnit(_loadedAdIndex) && nb::NetworkB::IsReady(format_, units[_loadedAdIndex].AdUnitID) &&
      free) {
    // Set before the ad appears, because a full-screen ad can pause and resume the game, and
    // OnResume must not answer that with another ad.
    _alreadyShowedAd = true;
    _onAppOpenAdOpen.Invoke();
    NetworkBAdUnit& u = units[_loadedAdIndex];
    u._onViewFail = nullptr;
    u._onClosed = nullptr;
    nb::NetworkB::Show(format_, u.AdUnitID);
    return;
  }
  Run(onAdNotAvailable);
  eng::Log::Warning("ads", "network B app-open ad not ready");
}

// The guard is lifted only after kResumeGuardSeconds, so a resume event that arrives just after
// the ad closes is still ignored.
void AppOpenAd::OnEnded(int, bool) {
  _onAppOpenAdClose.Invoke();
  eng::Ref<AppOpenAd> self(this);
  eng::sdk::RunAfter(kResumeGuardSeconds, [self] {
    if (self) self->_alreadyShowedAd = false;
  });
}

// Shows an ad on return to the foreground only when network B is the main app-open network in the
// ads manager. The show goes through that manager rather than directly to this format.
void AppOpenAd::OnResume() {
  NetworkBManager* m = Manager();
  AdsManager* facade = AdsManager::Instance.get();
  if (RestrictBackgroundAppOpen || !m || !m->CanShowAppOpenAd() || _alreadyShowedAd || !facade ||
      facade->Appopen_Type.Main_Ad != AD_TYPE::NETWORK_B)
    return;
  eng::Log::Info("ads", "AppOpen Auto Showing on Start");
  facade->Show_AppOpen(AdsManager::Callback{});
}

// Banners.

void BannerrAd::OnDestroy() {
  for (auto& off : unsubscribe_) off();
  unsubscribe_.clear();
}

void BannerrAd::LoadBannerAd(int adIndex, AdCallback onLoadSuccess, AdCallback onLoadFail) {
  if (adIndex < 0 || adIndex >= static_cast<int>(units.size())) return;
  // Listeners and the id map are set up on the first valid load only; later loads just replace the
  // unit's callbacks and create the banner.
  if (!_initialized) {
    _initialized = true;
    for (int i = 0; i < static_cast<int>(units.size()); ++i) _adIndexes[units[i].AdUnitID] = i;
    nb::FormatEvents& ev = nb::NetworkB::Events(AdFormat::Banner);
    eng::Ref<BannerrAd> self(this);
    Listen(unsubscribe_, ev.OnAdLoadedEvent, ([self](const std::string& id, const nb::AdInfo&) {
             // The contains check matters, as indexing the map with an unknown id would add it
             // with index 0 and run unit 0's callback.
             if (!self || !self->_adIndexes.contains(id)) return;
             // A banner goes on screen as soon as it loads, with no separate display call needed.
             nb::NetworkB::ShowBanner(id);
             Run(self->units[self->_adIndexes[id]]._onLoadSuccess);
           }));
    Listen(unsubscribe_, ev.OnAdLoadFailedEvent,
           ([self](const std::string& id, const nb::ErrorInfo&) {
             if (!self || !self->_adIndexes.contains(id)) return;
             Run(self->units[self->_adIndexes[id]]._onLoadFail);  // banners are not retried
           }));
    Listen(unsubscribe_, ev.OnAdRevenuePaidEvent,
           ([](const std::string&, const nb::AdInfo& info) { ReportNetworkBRevenue(info, true); }));
  }
  NetworkBBannerUnit& u = units[adIndex];
  u._onLoadSuccess = std::move(onLoadSuccess);
  u._onLoadFail = std::move(onLoadFail);
  nb::NetworkB::CreateBanner(u.AdUnitID, u._bannerPosition);
  nb::NetworkB::SetBannerBackgroundColor(u.AdUnitID, u._backgroundColor);
}

void BannerrAd::DisplayBannerAd(int adIndex) {
  if (adIndex >= 0 && adIndex < static_cast<int>(units.size()))
    nb::NetworkB::ShowBanner(units[adIndex].AdUnitID);
}

// A negative index applies to every banner unit; otherwise the loop skips all but the one asked
// for, so an index out of range does nothing.
void BannerrAd::ToggleBannerAd(int adIndex, bool show) {
  for (int i = 0; i < static_cast<int>(units.size()); ++i) {
    if (adIndex >= 0 && i != adIndex) continue;
    if (show)
      nb::NetworkB::ShowBanner(units[i].AdUnitID);
    else
      nb::NetworkB::HideBanner(units[i].AdUnitID);
  }
}

void BannerrAd::DestroyBannerAd(int adIndex) {
  for (int i = 0; i < static_cast<int>(units.size()); ++i) {
    if (adIndex >= 0 && i != adIndex) continue;
    nb::NetworkB::DestroyBanner(units[i].AdUnitID);
    units[i]._onLoadSuccess = nullptr;
    units[i]._onLoadFail = nullptr;
  }
}

// The manager.

void NetworkBManager::Awake() {
  // The first manager stays and a later one destroys its whole game object. Returning here leaves
  // Main and the duplicate's component references untouched.
  if (Main && Main.get() != this) {
    eng::Destroy(&gameObject());
    return;
  }
  Main = this;
  if (!transform().parent()) eng::DontDestroyOnLoad(&gameObject());
  _networkInit = GetComponentInChildren<NetworkBInitialization>(true);
  _bannerAd = GetComponentInChildren<BannerrAd>(true);
  _interstitialAd = GetComponentInChildren<InterstitialAd>(true);
  _rewardedAd = GetComponentInChildren<RewardedAd>(true);
  _appOpenAd = GetComponentInChildren<AppOpenAd>(true);
}

void NetworkBManager::OnEnable() {
  // A duplicate must not start the network, and started_ keeps a manager that is switched off and
  // on again from starting a second queue loop.
  if (Main.get() != this || started_) return;
  started_ = true;
  StartCoroutine(StartNetwork());
}

void NetworkBManager::OnDestroy() {
  // Only the manager that holds Main clears it, so the end of a duplicate does not disconnect the
  // working one.
  if (Main.get() == this) Main.reset();
}

eng::Routine NetworkBManager::StartNetwork() {
  // Ending here leaves _initialized false for good, so load requests stay in the queue and the
  // show methods do not reach the SDK.
  if (eng::DeviceInfo::systemMemorySize() < kMinimumRamMegabytes) {
    eng::Log::Warning("ads", "network B stays off: below ", kMinimumRamMegabytes, " MB of memory");
    co_return;
  }
  co_await eng::WaitUntil{[] { return AdConnectionAvailable(); }};
  // The SDK must not start before the consent step is over, so this wait has to stay ahead of
  // Init.
  co_await eng::WaitUntil{[] { return AdManager::Main && AdManager::Main->_gdprConcluded; }};
  if (_networkInit) _networkInit->Init([this] { _initialized = true; });
  co_await eng::WaitUntil{[this] { return _initialized; }};
  while (true) {
    co_await eng::WaitWhile{[this] { return _adLoadRequests.empty(); }};
    co_await eng::WaitUntil{[] { return AdConnectionAvailable(); }};
    // The wait for a connection can last many frames, so the queue is checked again before its
    // front is read.
    if (_adLoadRequests.empty()) continue;
    // The request is moved out and removed before it runs, so it may add to the queue without
    // affecting the entry being executed.
    std::function<void()> request = std::move(_adLoadRequests.front());
    _adLoadRequests.pop_front();
    request();
    co_await eng::WaitForSeconds{_delayBetweenLoadRequests};
  }
}

bool NetworkBManager::CanLoadAd() const { return AdConnectionAvailable() && _initialized; }
bool NetworkBManager::RestrictBackgroundAppOpen() const {
  return _appOpenAd && _appOpenAd->RestrictBackgroundAppOpen;
}
void NetworkBManager::SetRestrictBackgroundAppOpen(bool restrict) {
  if (_appOpenAd) _appOpenAd->RestrictBackgroundAppOpen = restrict;
}

// Runs the request at once when the SDK is ready and a connection exists, otherwise stores it for
// StartNetwork. Since it may run much later, the callers capture a reference to the manager and
// test it and the format again inside.
void NetworkBManager::RunOrQueue(std::function<void()> request) {
  if (CanLoadAd()) {
    request();
    return;
  }
  _adLoadRequests.push_back(std::move(request));
}

void NetworkBManager::LoadBannerAd(int adIndex, AdCallback onLoadSuccess, AdCallback onLoadFail) {
  eng::Ref<NetworkBManager> self(this);
  RunOrQueue([self, adIndex, onLoadSuccess, onLoadFail] {
    if (self && self->_bannerAd) self->_bannerAd->LoadBannerAd(adIndex, onLoadSuccess, onLoadFail);
  });
}
void NetworkBManager::DisplayBannerAd(int adIndex) {
  eng::Ref<NetworkBManager> self(this);
  RunOrQueue([self, adIndex] {
    if (self && self->_bannerAd) self->_bannerAd->DisplayBannerAd(adIndex);
  });
}
void NetworkBManager::DestroyBannerAd(int adIndex) {
  eng::Ref<NetworkBManager> self(this);
  RunOrQueue([self, adIndex] {
    if (self && self->_bannerAd) self->_bannerAd->DestroyBannerAd(adIndex);
  });
}
// Applied immediately instead of through the queue, so a toggle made before initialisation is not
// replayed later.
void NetworkBManager::ToggleBannerAd(int adIndex, bool show) {
  if (_bannerAd) _bannerAd->ToggleBannerAd(adIndex, show);
}

void NetworkBManager::LoadInterstitialAd(int adIndex, AdCallback onLoadSuccess,
                                         AdCallback onLoadFail) {
  eng::Ref<NetworkBManager> self(this);
  RunOrQueue([self, adIndex, onLoadSuccess, onLoadFail] {
    // The flags ask for a retry when the load fails but no reload after the show; that second
    // choice is made by the reload argument when the ad is displayed.
    if (self && self->_interstitialAd)
      self->_interstitialAd->LoadAd(adIndex, true, false, onLoadSuccess, onLoadFail);
  });
}
void NetworkBManager::LoadRewardedAd(int adIndex, AdCallback onLoadSuccess, AdCallback onLoadFail) {
  eng::Ref<NetworkBManager> self(this);
  RunOrQueue([self, adIndex, onLoadSuccess, onLoadFail] {
    if (self && self->_rewardedAd)
      self->_rewardedAd->LoadAd(adIndex, true, false, onLoadSuccess, onLoadFail);
  });
}
void NetworkBManager::LoadAppOpenAd(int adIndex, bool reloadOnLoadFail, bool reloadOnComplete,
                                    AdCallback onLoadSuccess, AdCallback onLoadFail) {
  eng::Ref<NetworkBManager> self(this);
  RunOrQueue([self, adIndex, reloadOnLoadFail, reloadOnComplete, onLoadSuccess, onLoadFail] {
    if (self && self->_appOpenAd)
      self->_appOpenAd->LoadAd(adIndex, reloadOnLoadFail, reloadOnComplete, onLoadSuccess,
                               onLoadFail);
  });
}

void NetworkBManager::DisplayInterstitialAd(int adIndex, bool reload, AdCallback onAdClose,
                                            AdCallback onViewSuccess, AdCallback onViewFail,
                                            AdCallback onRewardGranted) {
  if (!_initialized || !_interstitialAd) return;
  eng::Ref<NetworkBManager> self(this);
  // An interstitial gets its reward on closing, right after the close callback, instead of from a
  // reward event. If the ad fails to display, this does not run and no reward is given.
  AdCallback closed = [onAdClose, onRewardGranted] {
    Run(onAdClose);
    Run(onRewardGranted);
  };
  _interstitialAd->ShowAd(adIndex, reload, onViewSuccess, onViewFail, closed);
}

void NetworkBManager::DisplayRewardedAd(int adIndex, int, bool reload, AdCallback onAdClose,
                                        AdCallback onViewSuccess, AdCallback onViewFail,
                                        AdCallback onRewardGranted) {
  if (!_initialized || !_rewardedAd || !_rewardedAd->IsReady(adIndex)) {
    _onAdNotAvailable.Invoke();
    return;
  }
  _rewardedAd->ShowAd(adIndex, reload, onViewSuccess, onViewFail, onAdClose, onRewardGranted);
}

void NetworkBManager::ShowAppOpen(int, AdCallback onAppOpenAdNotAvailable) {
  if (!_appOpenAd) {
    Run(onAppOpenAdNotAvailable);
    return;
  }
  _appOpenAd->ShowAppOpenAd(std::move(onAppOpenAdNotAvailable));
}

bool NetworkBManager::IsInterstitialAvailable(int adIndex) const {
  return _interstitialAd && _interstitialAd->IsReady(adIndex);
}
bool NetworkBManager::IsRewardedAvailable(int adIndex) const {
  return _rewardedAd && _rewardedAd->IsReady(adIndex);
}
bool NetworkBManager::IsAppOpenAvailable(int adIndex) const {
  return _appOpenAd && _appOpenAd->IsReady(adIndex);
}

// The timer runs on the manager, not on the format that asked for it. The caller keeps the handle
// so that it can cancel the retry when the ad loads or a newer retry replaces it.
eng::CoroutineHandle NetworkBManager::ReloadAd(float reloadDelay,
                                               std::function<void()> reloadMethod,
                                               std::function<void()> noConnectionCallback) {
  return StartCoroutine(
      Reload(reloadDelay, std::move(reloadMethod), std::move(noConnectionCallback)));
}

eng::Routine NetworkBManager::Reload(float delay, std::function<void()> method,
                                     std::function<void()> noConnection) {
  co_await eng::WaitForSeconds{delay};
  // Checked after the delay, since the connection may have gone meanwhile. In that case the load
  // is queued rather than lost, and the caller's no-connection callback is posted to the main
  // thread.
  if (CanLoadAd()) {
    method();
    co_return;
  }
  _adLoadRequests.push_back(method);
  if (noConnection) eng::Engine::Get().PostToMainThread(std::move(noConnection));
}

void NetworkBManager::StopReloading(eng::CoroutineHandle handle) {
  // The handle is empty until a first retry has been scheduled, so callers can stop without
  // checking.
  if (handle) StopCoroutine(handle);
}

}  // namespace golf
