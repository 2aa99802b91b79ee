/*
 * Holds ad requests until network A is connected and initialised, then passes them to the
 * component of each format. AdManager::OnEnable starts one long-lived coroutine, StartNetwork,
 * which waits for the connection, has NetworkAInitialization ask for consent and initialise the
 * SDK, and then drains the request queue. Loads and the destroying of banners go through
 * RunOrQueue and can wait in that queue. Displays are not queued: they either go ahead at once or
 * end there, the rewarded ones with a not-available event. Failed loads can come back through
 * ReloadAd, which falls back to the same queue.
 */
#include "services/ads/ad_manager.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"
#include "platform/device/device_info.h"
#include "platform/sdk/network_a/network_a.h"
#include "services/ads/consent_flow.h"
#include "services/ads/network_a_banner.h"
#include "services/ads/network_a_formats.h"

namespace golf {

namespace na = eng::sdk::network_a;

namespace {
eng::ResetHook resetAdManager{"AdManager", [] { AdManager::Main.reset(); }};
eng::TypeRegistration<AdManager> reg("AdManager", [](auto& t) {
  t.Field("_minimumRamRequired", &AdManager::_minimumRamRequired);
  t.Field("_loadRequestsDelay", &AdManager::_loadRequestsDelay);
  t.Field("RewardedAdActive", &AdManager::RewardedAdActive);
  t.Field("InterstitialAdActive", &AdManager::InterstitialAdActive);
  t.Field("RewardedInterstitialAdActive", &AdManager::RewardedInterstitialAdActive);
  t.Field("_initialized", &AdManager::_initialized)
      .Field("_gdprConcluded", &AdManager::_gdprConcluded);
});
eng::TypeRegistration<NetworkAInitialization> regInit("NetworkAInitialization", [](auto& t) {
  t.Field("_gdprConcluded", &NetworkAInitialization::_gdprConcluded);
});
}  // namespace

// Initialisation.

void NetworkAInitialization::Init(std::function<void()> callback) {
  // A second call only replaces the stored callback; the consent question and the initialisation
  // are started once.
  _initializationCallback = std::move(callback);
  if (started_) return;
  started_ = true;
  // The consent step: the game's one consent question.
  eng::Ref<NetworkAInitialization> self(this);
  ConsentFlow::Ask([self] {
    // The answer can arrive after this component has been destroyed, hence the check of the
    // reference.
    if (self) self->_gdprConcluded = true;
  });
  // When the component is inactive at this point, OnEnable starts the sequence later, because
  // started_ is already set.
  if (isActiveAndEnabled()) StartCoroutine(Initialise());
}

void NetworkAInitialization::OnEnable() {
  // This runs at every later enable as well; Initialise itself ends early when the network is
  // already up.
  if (started_) StartCoroutine(Initialise());
}

eng::Routine NetworkAInitialization::Initialise() {
  co_await eng::WaitUntil{[this] { return _gdprConcluded; }};
  // A sequence restarted by OnEnable leaves here once the SDK is initialised, so neither the
  // callback nor the timed actions are started again by it.
  if (na::MobileAds::initialized()) co_return;
  eng::Ref<NetworkAInitialization> self(this);
  na::MobileAds::Initialize([self](const std::vector<na::AdapterStatus>& adapters) {
    for (const auto& a : adapters) {
      if (a.ready)
        eng::Log::Info("ads", "Adapter : ", a.name, " Initialized Successfully");
      else
        eng::Log::Warning("ads", "Adapter : ", a.name, " Failed to Initialize");
    }
    if (!self) return;
    // For AdManager this callback sets _initialized, the flag StartNetwork is waiting for. The
    // timed actions are posted to the main thread instead, and the reference and the active state
    // are tested there again because both can change before the post runs.
    if (self->_initializationCallback) self->_initializationCallback();
    na::MainThreadExecutor::Post([self] {
      if (self && self->isActiveAndEnabled()) self->StartCoroutine(self->RunAfterInitialisation());
    });
  });
}

eng::Routine NetworkAInitialization::RunAfterInitialisation() {
  // The delays add up, since each wait begins after the previous action: delays of 1 s and 2 s
  // fire at about 1 s and 3 s.
  for (size_t i = 0; i < _onInitializedEvents.size(); ++i) {
    co_await eng::WaitForSeconds{_onInitializedEvents[i].Delay};
    _onInitializedEvents[i].Action.Invoke();
  }
}

// The manager.

void AdManager::Awake() {
  // A duplicate removes itself and leaves Main untouched. The same comparison in OnEnable and
  // OnDestroy keeps it from starting the network or clearing the first manager's registration.
  if (Main && Main.get() != this) {
    eng::Destroy(&gameObject());
    return;
  }
  Main = this;
  if (!transform().parent()) eng::DontDestroyOnLoad(&gameObject());
  // A format whose component is not found leaves its reference empty, so the calls below test the
  // reference before they use it.
  _networkInit = GetComponentInChildren<NetworkAInitialization>(true);
  _bannerAd = GetComponentInChildren<BannerAd>(true);
  _interstitiallAd = GetComponentInChildren<InterstitiallAd>(true);
  _rewardeddAd = GetComponentInChildren<RewardeddAd>(true);
  _interstitialRewardedAd = GetComponentInChildren<InterstitialRewardedAd>(true);
  _appOpenedAd = GetComponentInChildren<AppOpenedAd>(true);
}

void AdManager::OnEnable() {
  // Without started_, enabling the object again would launch a second loop draining the same
  // queue.
  if (Main.get() != this || started_) return;
  started_ = true;
  StartCoroutine(StartNetwork());
}

void AdManager::OnDestroy() {
  if (Main.get() == this) Main.reset();
}

// Runs the network for as long as the manager lives: connect, initialise once, drain the queue,
// then idle until there is work or the connection has dropped and returned. With too little memory
// it ends before initialisation, so CanShowAd stays false; with the default minimum of 1024, a
// device reporting 1000 MB stops here and one reporting 1024 goes on.
eng::Routine AdManager::StartNetwork() {
  const int memory = eng::DeviceInfo::systemMemorySize();
  if (memory < _minimumRamRequired) {
    eng::Log::Warning("ads", "network A stays off: ", memory, " MB of memory, ",
                      _minimumRamRequired, " needed");
    co_return;
  }
  na::MobileAds::SetRaiseAdEventsOnMainThread(true);
  while (true) {
    co_await eng::WaitUntil{[] { return AdConnectionAvailable(); }};
    if (!_initialized && _networkInit) {
      _networkInit->Init([this] { _initialized = true; });
      // Consent is awaited separately from initialisation so that its result can be copied to the
      // manager's own flag before the longer wait. The test for an empty reference ends the wait
      // if the child is destroyed meanwhile.
      co_await eng::WaitUntil{[this] { return !_networkInit || _networkInit->_gdprConcluded; }};
      if (_networkInit) _gdprConcluded = _networkInit->_gdprConcluded;
      co_await eng::WaitUntil{[this] { return _initialized; }};
    }
    while (!_adLoadRequests.empty()) {
      // The request leaves the queue before it runs, so one that queues another request cannot
      // disturb the entry being executed. With the default delay of 0.5 s, three waiting requests
      // start at about 0, 0.5 and 1 s.
      std::function<void()> request = std::move(_adLoadRequests.front());
      _adLoadRequests.pop_front();
      request();
      co_await eng::WaitForSeconds{_loadRequestsDelay};
    }
    co_await eng::WaitUntil{
        [this] { return !AdConnectionAvailable() || !_adLoadRequests.empty(); }};
    // New work on a live connection goes straight back to the top. Otherwise the connection was
    // lost, and the wait below holds the loop until it returns, after which the queue is drained
    // again.
    if (!_adLoadRequests.empty() && AdConnectionAvailable()) continue;
    co_await eng::WaitUntil{[] { return AdConnectionAvailable(); }};
  }
}

// Speaks for the network as a whole, not for an ad: the display calls still depend on a loaded ad
// in the format they address.
bool AdManager::CanShowAd() const { return AdConnectionAvailable() && _initialized; }

bool AdManager::CanShowAppOpenAd() const {
  // Keeps an app-open ad from appearing over another full-screen format; banners do not count.
  return !RewardedAdActive && !InterstitialAdActive && !RewardedInterstitialAdActive;
}

bool AdManager::RestrictBackgroundAppOpen() const {
  return _appOpenedAd && _appOpenedAd->RestrictBackgroundAppOpen;
}
void AdManager::SetRestrictBackgroundAppOpen(bool restrict) {
  if (_appOpenedAd) _appOpenedAd->RestrictBackgroundAppOpen = restrict;
}

void AdManager::RunOrQueue(std::function<void()> request) {
  // While the loop is still draining older entries this is already true, so a new request runs at
  // once and can overtake those waiting. Only requests that are in the queue together keep their
  // order.
  if (CanShowAd()) {
    request();
    return;
  }
  _adLoadRequests.push_back(std::move(request));
}

void AdManager::DisplayBannerAd(int adIndex, AdLoadCallbacks load, AdCallback onViewSuccess) {
  // A queued request may run long after this call has returned. It therefore carries its own
  // copies of the callbacks and a reference that is tested when it runs; the other queued
  // operations below follow the same pattern.
  eng::Ref<AdManager> self(this);
  RunOrQueue([self, adIndex, load, onViewSuccess] {
    if (self && self->_bannerAd) self->_bannerAd->LoadBannerAd(adIndex, load, onViewSuccess);
  });
}

void AdManager::CollapsibleBannerAd(int adIndex, AdLoadCallbacks load, AdCallback onViewSuccess) {
  // Unlike DisplayBannerAd, this is not kept for later: when the network cannot serve or the index
  // is negative, the request is dropped and none of its callbacks run.
  if (!CanShowAd() || !_bannerAd || adIndex < 0) return;
  _bannerAd->LoadBannerAd(adIndex, load, onViewSuccess, true);
}

void AdManager::ToggleBannerAd(int adIndex, bool show) {
  if (_bannerAd) _bannerAd->ToggleBannerAd(adIndex, show);
}

void AdManager::SetBannerAdPosition(int adIndex, BannerAdPosition position) {
  if (_bannerAd) _bannerAd->SetBannerAdPosition(adIndex, position);
}

void AdManager::DestroyBannerAd(int adIndex, bool stopReloading) {
  eng::Ref<AdManager> self(this);
  // Goes through the queue like a load, so that a display still waiting there is replayed before
  // its destruction. Run directly, the destruction would come first and the banner would appear
  // afterwards.
  RunOrQueue([self, adIndex, stopReloading] {
    if (self && self->_bannerAd) self->_bannerAd->DestroyBannerAd(adIndex, stopReloading);
  });
}

void AdManager::LoadInterstitialAd(int adIndex, AdLoadCallbacks load) {
  eng::Ref<AdManager> self(this);
  RunOrQueue([self, adIndex, load] {
    if (self && self->_interstitiallAd) self->_interstitiallAd->Load(adIndex, load);
  });
}

void AdManager::LoadRewardedInterstitialAd(int adIndex, AdLoadCallbacks load) {
  eng::Ref<AdManager> self(this);
  RunOrQueue([self, adIndex, load] {
    if (self && self->_interstitialRewardedAd) self->_interstitialRewardedAd->Load(adIndex, load);
  });
}

void AdManager::LoadRewardedAd(int adIndex, AdLoadCallbacks load) {
  eng::Ref<AdManager> self(this);
  RunOrQueue([self, adIndex, load] {
    if (self && self->_rewardeddAd) self->_rewardeddAd->Load(adIndex, load);
  });
}

void AdManager::DisplayInterstitialAd(int adIndex, bool reload, AdShowCallbacks show) {
  // Raised for every attempt, including those that end on the next line without showing anything.
  InterstitialAdEvents.OnAdCalled.Invoke();
  if (!CanShowAd() || !_interstitiallAd) return;
  _interstitiallAd->Show(adIndex, reload, std::move(show));
}

namespace {
// A rewarded display follows the caller's failure with the not-available notice.
AdShowCallbacks WithNotice(AdShowCallbacks show, AdManager& m) {
  eng::Ref<AdManager> self(&m);
  // The capture copies the caller's callback before the member is overwritten, so the wrapper
  // calls the original and not itself.
  show.onViewFail = [self, cb = show.onViewFail] {
    Run(cb);
    if (self) self->_onAdNotAvailable.Invoke();
  };
  return show;
}
}  // namespace

void AdManager::DisplayRewardedAd(int adIndex, bool reload, AdShowCallbacks show) {
  RewardedAdEvents.OnAdCalled.Invoke();
  // An ad known to be missing is answered here with the notice alone; the caller's onViewFail does
  // not run. If Show fails later, WithNotice runs onViewFail first and then raises the notice.
  if (!CanShowAd() || !_rewardeddAd || !_rewardeddAd->IsAdAvailable(adIndex)) {
    _onAdNotAvailable.Invoke();
    return;
  }
  _rewardeddAd->Show(adIndex, reload, WithNotice(std::move(show), *this));
}

void AdManager::DisplayRewardedInterstitialAd(int adIndex, bool reload, AdShowCallbacks show) {
  RewardedInterstitialAdEvents.OnAdCalled.Invoke();
  if (!CanShowAd() || !_interstitialRewardedAd ||
      !_interstitialRewardedAd->IsAdAvailable(adIndex)) {
    _onAdNotAvailable.Invoke();
    return;
  }
  _interstitialRewardedAd->Show(adIndex, reload, WithNotice(std::move(show), *this));
}

namespace {
// Loads an ad and shows it in one go, framing the wait with a loading and a finished event. The
// early exit comes before the loading event, so a refused request needs no finished event.
void RunInstant(AdManager& m, FullScreenAdFormat* format, bool rewarded, AdEvents& events,
                int adIndex, AdLoadCallbacks load, AdShowCallbacks show) {
  events.OnAdCalled.Invoke();
  if (!m.CanShowAd() || !format) {
    if (rewarded) m._onAdNotAvailable.Invoke();
    return;
  }
  m._onInstantAdLoading.Invoke();
  eng::Ref<AdManager> self(&m);
  // Wraps one ending of the sequence: the caller's callback, then the finished event, then the
  // notice if a rewarded ad failed. The manager is tested after the callback because that callback
  // might destroy it.
  auto then = [self, rewarded](AdCallback cb, bool notice) {
    return [self, cb, rewarded, notice] {
      Run(cb);
      if (!self) return;
      self->_onInstantAdFinished.Invoke();
      if (rewarded && notice) self->_onAdNotAvailable.Invoke();
    };
  };
  // These three are the endings that get wrapped; a successful load is not one, as the show still
  // follows. For a rewarded ad, a failed load raises both finished and not-available, while a
  // normal close raises finished only.
  load.onLoadFail = then(load.onLoadFail, true);
  show.onAdClose = then(show.onAdClose, false);
  show.onViewFail = then(show.onViewFail, true);
  format->Instant(adIndex, load, show);
}
}  // namespace

void AdManager::InstantInterstitialAd(int adIndex, AdLoadCallbacks load, AdShowCallbacks show) {
  RunInstant(*this, _interstitiallAd.get(), false, InterstitialAdEvents, adIndex, load, show);
}
void AdManager::InstantRewardedInterstitialAd(int adIndex, AdLoadCallbacks load,
                                              AdShowCallbacks show) {
  RunInstant(*this, _interstitialRewardedAd.get(), true, RewardedInterstitialAdEvents, adIndex,
             load, show);
}
void AdManager::InstantRewardedAd(int adIndex, AdLoadCallbacks load, AdShowCallbacks show) {
  RunInstant(*this, _rewardeddAd.get(), true, RewardedAdEvents, adIndex, load, show);
}

void AdManager::LoadAppOpenAd(int adIndex, bool reload, AdLoadCallbacks load,
                              AdShowCallbacks show) {
  eng::Ref<AdManager> self(this);
  RunOrQueue([self, adIndex, reload, load, show] {
    if (self && self->_appOpenedAd) self->_appOpenedAd->LoadAppOpenAd(adIndex, reload, load, show);
  });
}

void AdManager::ShowAppopenAd(int adIndex, AdCallback onShow, AdCallback onAdNotAvailable,
                              AdShowCallbacks show) {
  if (!CanShowAd() || !_appOpenedAd) return;
  _appOpenedAd->ShowAppOpenAd(adIndex, std::move(onShow), std::move(onAdNotAvailable),
                              std::move(show));
}

bool AdManager::IsInterstitialAvailable(int adIndex) const {
  // The availability queries ask the format only, not CanShowAd, so a loaded ad can be reported
  // here while a display would still be refused for lack of a connection.
  return _interstitiallAd && _interstitiallAd->IsAdAvailable(adIndex);
}
bool AdManager::IsRewardedInterstitialAvailable(int adIndex) const {
  return _interstitialRewardedAd && _interstitialRewardedAd->IsAdAvailable(adIndex);
}
bool AdManager::IsRewardedAvailable(int adIndex) const {
  return _rewardeddAd && _rewardeddAd->IsAdAvailable(adIndex);
}
bool AdManager::IsAppOpenAvailable(int adIndex) const {
  return _appOpenedAd && _appOpenedAd->IsAdAvailable(adIndex);
}

eng::CoroutineHandle AdManager::ReloadAd(float reloadDelay, std::function<void()> reloadMethod,
                                         std::function<void()> noConnectionCallback) {
  // The returned handle lets the caller cancel the wait through StopReloading.
  return StartCoroutine(
      Reload(reloadDelay, std::move(reloadMethod), std::move(noConnectionCallback)));
}

eng::Routine AdManager::Reload(float delay, std::function<void()> method,
                               std::function<void()> noConnection) {
  co_await eng::WaitForSeconds{delay};
  if (CanShowAd()) {
    method();
    co_return;
  }
  // From here on the request belongs to the queue, and stopping the coroutine no longer withdraws
  // it.
  _adLoadRequests.push_back(method);
  // After this sequence has ended: the callback cancels the pending reload, which is this one.
  if (noConnection) eng::Engine::Get().PostToMainThread(std::move(noConnection));
}

void AdManager::StopReloading(eng::CoroutineHandle handle) {
  // An empty handle is accepted, so callers need not track whether a reload is pending.
  if (handle) StopCoroutine(handle);
}

void AdManager::BroadcastAdResult(AdCallback adEvent) {
  na::MainThreadExecutor::Post(std::move(adEvent));
}

}  // namespace golf
