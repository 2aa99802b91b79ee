/*
 * Starts ad network C when the device has enough memory and the ad manager reports GDPR as
 * concluded, then turns the library's events into class-wide events and one-shot callbacks. The
 * manager's start-up coroutine listens for the library's completion event, and that listener
 * brings up the rewarded and interstitial formats; banners wait for a caller to initialise them. A
 * Show call stores its callbacks in the format's state, and later library events fire them. That
 * state and the subscriptions are static and outlive the manager, so listeners look the manager up
 * each time and cope with its absence. The reset hook clears everything together.
 */
#include "services/ads/network_c_manager.h"

#include <sstream>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"
#include "platform/device/device_info.h"
#include "platform/sdk/network_c/network_c.h"
#include "services/ads/ad_manager.h"
#include "services/ads/ad_revenue.h"

namespace golf {

namespace nc = eng::sdk::network_c;

namespace {
eng::TypeRegistration<NetworkCManager> reg("NetworkCManager", [](auto& t) {
  t.Field("_appKey", &NetworkCManager::_appKey)
      .Field("_minimumRamRequired", &NetworkCManager::_minimumRamRequired);
  t.Field("_initialized", &NetworkCManager::_initialized);
  t.Field("_rewardedActive", &NetworkCManager::_rewardedActive);
  t.Field("_interstitialActive", &NetworkCManager::_interstitialActive);
});

// Null before Awake and after the manager is destroyed or reset. Destroying the manager does not
// remove the library subscriptions, so listeners must test the result before using it.
NetworkCManager* Manager() { return NetworkCManager::Main.get(); }

std::string Number(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

// Subscriptions to the library, taken away when the formats are reset.
std::vector<std::function<void()>>& Subscriptions() {
  // Built on first use, so it does not depend on the order in which globals are initialised.
  static std::vector<std::function<void()>> s;
  return s;
}
template <class... Args, class F>
void Listen(eng::Event<Args...>& event, F listener) {
  const eng::ListenerId id = event.AddListener(std::move(listener));
  Subscriptions().push_back([&event, id] { event.RemoveListener(id); });
}

// A callback that runs at most once.
struct Once {
  AdCallback cb;
  void operator()() {
    // The slot is emptied before the call, so a callback that shows another ad can store a new
    // callback here without losing it afterwards. The explicit null is needed because a moved-from
    // callback may still hold something.
    AdCallback c = std::move(cb);
    cb = nullptr;
    Run(c);
  }
};

struct InterstitialState {
  bool subscribed = false;
  bool reloadAfterCompletion = false;
  // Failed loads since the last ready event; it sets the next back-off delay.
  int reloadRequests = 0;
  eng::CoroutineHandle reload;
  Once onOpen, onClose, onClick, onShow, onFail;
};
struct RewardedState {
  bool subscribed = false;
  Once onOpen, onClose, onClick, onReward, onFail;
};
struct BannerState {
  bool subscribed = false;
  bool loaded = false;
  int reloadRequests = 0;
  eng::CoroutineHandle reload;
};
InterstitialState& IS() {
  static InterstitialState s;
  return s;
}
RewardedState& RS() {
  static RewardedState s;
  return s;
}
BannerState& BS() {
  static BannerState s;
  return s;
}

eng::ResetHook resetC{"NetworkCManager", [] {
                        NetworkCManager::Main.reset();
                        network_c::Interstitial::Reset();
                        network_c::Rewarded::Reset();
                        network_c::Banner::Reset();
                        // Removing the subscriptions belongs with the Reset calls above, which
                        // clear the `subscribed` flags. Clearing the flags alone would make the
                        // next Init subscribe a second time and handle each event twice; removing
                        // the subscriptions alone would leave the formats deaf.
                        for (auto& off : Subscriptions()) off();
                        Subscriptions().clear();
                      }};
}  // namespace

// The manager.

void NetworkCManager::Awake() {
  // A second manager destroys its own object and returns before adding the pause listener, so its
  // `pauseListener_` stays 0 and OnDestroy has nothing to remove.
  if (Main && Main.get() != this) {
    eng::Destroy(&gameObject());
    return;
  }
  Main = this;
  if (!transform().parent()) eng::DontDestroyOnLoad(&gameObject());
  pauseListener_ = eng::Application::pauseChanged().AddListener(
      [](bool paused) { nc::NetworkC::OnApplicationPause(paused); });
}

void NetworkCManager::OnEnable() {
  // `started_` is not cleared again, so disabling and re-enabling the component does not run
  // StartNetwork twice and double its listeners. The `Main` test keeps a duplicate from starting
  // the network.
  if (Main.get() != this || started_) return;
  started_ = true;
  StartCoroutine(StartNetwork());
}

void NetworkCManager::OnDestroy() {
  if (pauseListener_) eng::Application::pauseChanged().RemoveListener(pauseListener_);
  // A duplicate being destroyed must not clear the reference to the surviving manager.
  if (Main.get() == this) Main.reset();
}

bool NetworkCManager::CanShowAd() const { return AdConnectionAvailable() && _initialized; }

eng::Routine NetworkCManager::StartNetwork() {
  // The limit itself is accepted: with the default 1024, a device reporting 1023 stops here and
  // one reporting 1024 goes on. After stopping, `_initialized` stays false and CanShowAd keeps
  // refusing.
  if (eng::DeviceInfo::systemMemorySize() < _minimumRamRequired) {
    eng::Log::Warning("ads", "network C stays off: below ", _minimumRamRequired, " MB of memory");
    co_return;
  }
  // `Main` is tested first because the ad manager may not exist yet; the coroutine waits for the
  // object as well as for its flag.
  co_await eng::WaitUntil{[] { return AdManager::Main && AdManager::Main->_gdprConcluded; }};
  co_await eng::NextFrame{};
  nc::NetworkC::ShouldTrackNetworkState(true);
  Listen(nc::NetworkC::OnImpressionDataReady(), &NetworkCManager::OnImpression);
  // The listener stays subscribed after this component is destroyed, so it holds a Ref and tests
  // it instead of capturing `this`.
  eng::Ref<NetworkCManager> self(this);
  // Subscribed before the library's Init call below, so the completion event cannot be missed even
  // if it fires during that call.
  Listen(nc::NetworkC::OnInitializationCompleted(), [self] {
    if (!self) return;
    self->_initialized = true;
    network_c::Rewarded::Init();
    network_c::Interstitial::Init(true);
    if (eng::Application::isDevelopmentBuild()) eng::Log::Info("ads", "network C test suite");
    eng::Log::Info("ads", "network C initialised");
  });
  nc::NetworkC::Init(_appKey, {eng::sdk::AdFormat::Rewarded, eng::sdk::AdFormat::Interstitial});
}

void NetworkCManager::OnImpression(const std::optional<nc::ImpressionData>& data) {
  // Nothing is reported, to attribution or analytics, for an impression the library could not read.
  if (!data || !data->revenue) return;
  // The test above is for presence, not amount, so an impression with a revenue of 0 is still
  // reported.
  const double revenue = *data->revenue;
  // The amount goes in twice, times 1000 and plain: a revenue of 0.0025 is passed as 2.5 and
  // 0.0025. Analytics gets the plain amount as text.
  ReportToAttribution(
      {data->adNetwork, kNetworkCPlatform, data->instanceId, revenue * 1000, "USD", revenue});
  LogAdImpression({{"ad_platform", kNetworkCPlatform},
                   {"ad_source", data->adNetwork},
                   {"ad_unit_name", data->instanceName},
                   {"ad_format", data->adUnit},
                   {"currency", "USD"},
                   {"value", Number(revenue)}});
}

eng::CoroutineHandle NetworkCManager::ReloadAd(float reloadDelay,
                                               std::function<void()> reloadMethod) {
  return StartCoroutine(Reload(reloadDelay, std::move(reloadMethod)));
}

// The parameters are taken by value so that the coroutine keeps its own copies across the wait; a
// reference to the caller's function would dangle by the time it is called.
eng::Routine NetworkCManager::Reload(float delay, std::function<void()> method) {
  co_await eng::WaitForSeconds{delay};
  method();
}

void NetworkCManager::StopReloading(eng::CoroutineHandle handle) {
  // An empty handle is ignored, so formats can call this before any retry has been scheduled.
  if (handle) StopCoroutine(handle);
}

namespace network_c {

// Interstitial.

bool Interstitial::Ready() { return nc::NetworkC::IsInterstitialReady(); }

// May be called again: listeners are added once, but a load is requested on every call that passes
// true.
void Interstitial::Init(bool load) {
  InterstitialState& s = IS();
  if (!s.subscribed) {
    s.subscribed = true;
    Listen(nc::NetworkC::InterstitialOnAdReady(), [] {
      eng::Log::Info("ads", "network C interstitial ready");
      OnReady.Invoke();
      // A success restarts the back-off and cancels a waiting retry, which would otherwise request
      // another load on top of the ad that is ready.
      IS().reloadRequests = 0;
      if (Manager()) Manager()->StopReloading(IS().reload);
    });
    Listen(nc::NetworkC::InterstitialOnAdLoadFailed(), [](const nc::Error& e) {
      eng::Log::Warning("ads", "network C interstitial failed to load: ", e.description);
      OnLoadFail.Invoke();
      NetworkCManager* m = Manager();
      if (!m) return;
      // Counted before the delay is computed, so the first failure waits BackOffDelay(1) and the
      // second BackOffDelay(2). Stopping the previous handle first keeps at most one retry
      // pending. Without a manager there is nothing to run the coroutine, so no retry is made.
      IS().reloadRequests += 1;
      m->StopReloading(IS().reload);
      IS().reload = m->ReloadAd(BackOffDelay(IS().reloadRequests), [] { Load(); });
    });
    Listen(nc::NetworkC::InterstitialOnAdOpened(), [] {
      if (Manager()) Manager()->SetInterstitialState(true);
      OnOpen.Invoke();
      IS().onOpen();
    });
    Listen(nc::NetworkC::InterstitialOnAdShowSucceeded(), [] {
      OnShow.Invoke();
      IS().onShow();
    });
    Listen(nc::NetworkC::InterstitialOnAdClicked(), [] {
      OnClick.Invoke();
      IS().onClick();
    });
    Listen(nc::NetworkC::InterstitialOnAdClosed(), [] {
      if (Manager()) Manager()->SetInterstitialState(false);
      OnClose.Invoke();
      IS().onClose();
      // Read after the close callback has run; if that callback shows another ad, the new call's
      // reload choice applies.
      if (IS().reloadAfterCompletion) Load();
    });
    Listen(nc::NetworkC::InterstitialOnAdShowFailed(), [](const nc::Error& e) {
      eng::Log::Warning("ads", "network C interstitial failed to show: ", e.description);
      if (Manager()) Manager()->SetInterstitialState(false);
      OnFail.Invoke();
      // The failure callback is taken out before the slots are cleared and runs last, so a new
      // Show made from it keeps the callbacks it stores. Clearing the others stops them from
      // firing for a later ad.
      Once fail = std::move(IS().onFail);
      IS().onOpen = {};
      IS().onClose = {};
      IS().onClick = {};
      IS().onShow = {};
      IS().onFail = {};
      fail();
      if (IS().reloadAfterCompletion) Load();
    });
  }
  if (load) Load();
}

void Interstitial::Load() { nc::NetworkC::LoadInterstitial(); }

void Interstitial::Show(bool reload, AdCallback onUnavailable, AdCallback onOpen,
                        AdCallback onAdClose, AdCallback onClick, AdCallback onShow,
                        AdCallback onViewFail) {
  // When no ad is ready, the stored callbacks and the reload choice stay as they were, and no load
  // is requested.
  if (!Ready()) {
    eng::Log::Warning("ads", "Interstitial Unavailable At This Moment");
    Run(onUnavailable);
    return;
  }
  // Every slot is overwritten, which drops callbacks the previous ad never fired, such as `onFail`
  // after a successful show. They must be in place before ShowInterstitial, whose events use them.
  InterstitialState& s = IS();
  s.onOpen = {std::move(onOpen)};
  s.onClose = {std::move(onAdClose)};
  s.onClick = {std::move(onClick)};
  s.onShow = {std::move(onShow)};
  s.onFail = {std::move(onViewFail)};
  s.reloadAfterCompletion = reload;
  // Set before the library reports the ad as open, so CanShowAppOpenAd refuses during the gap too.
  // The closed and show-failed events clear it.
  if (Manager()) Manager()->SetInterstitialState(true);
  nc::NetworkC::ShowInterstitial();
}

void Interstitial::Reset() {
  IS() = {};
  // The events are static, so listeners added by other code would otherwise stay attached after a
  // reset.
  for (auto* e : {&OnReady, &OnLoadFail, &OnOpen, &OnClose, &OnClick, &OnShow, &OnFail})
    e->RemoveAllListeners();
}

// Rewarded.

bool Rewarded::Ready() { return nc::NetworkC::IsRewardedVideoAvailable(); }

// Only subscribes: unlike the interstitial it requests no load and schedules no retry, and passes
// on the availability the library reports.
void Rewarded::Init() {
  RewardedState& s = RS();
  if (s.subscribed) return;
  s.subscribed = true;
  Listen(nc::NetworkC::RewardedOnAdAvailable(), [] { OnAvailable.Invoke(); });
  Listen(nc::NetworkC::RewardedOnAdUnavailable(), [] { OnUnavailable.Invoke(); });
  Listen(nc::NetworkC::RewardedOnAdOpened(), [] {
    if (Manager()) Manager()->SetRewardedState(true);
    OnOpen.Invoke();
    RS().onOpen();
  });
  // Closing leaves `onReward` stored, so a reward event that arrives after the close still reaches
  // the caller, provided no later Show has replaced it.
  Listen(nc::NetworkC::RewardedOnAdClosed(), [] {
    if (Manager()) Manager()->SetRewardedState(false);
    OnClose.Invoke();
    RS().onClose();
  });
  Listen(nc::NetworkC::RewardedOnAdRewarded(), [](const nc::Placement&) {
    OnReward.Invoke();
    RS().onReward();
  });
  Listen(nc::NetworkC::RewardedOnAdShowFailed(), [](const nc::Error&) {
    if (Manager()) Manager()->SetRewardedState(false);
    OnFail.Invoke();
    // Same order as for the interstitial: take the failure callback, clear the slots, then call
    // it, so that a Show made from it is not wiped.
    Once fail = std::move(RS().onFail);
    RS().onOpen = {};
    RS().onClose = {};
    RS().onClick = {};
    RS().onReward = {};
    RS().onFail = {};
    fail();
  });
  Listen(nc::NetworkC::RewardedOnAdClicked(), [] {
    OnClick.Invoke();
    RS().onClick();
  });
}

void Rewarded::Show(AdCallback onRewardGranted, AdCallback onUnavailable, AdCallback onOpen,
                    AdCallback onAdClose, AdCallback onClick, AdCallback onViewFail) {
  if (!Ready()) {
    eng::Log::Warning("ads", "Rewarded Unavailable At This Moment");
    // The manager's own event fires as well as the caller's callback; an unavailable interstitial
    // tells only its caller.
    if (Manager()) Manager()->NoAdAvailable();
    Run(onUnavailable);
    return;
  }
  RewardedState& s = RS();
  s.onReward = {std::move(onRewardGranted)};
  s.onOpen = {std::move(onOpen)};
  s.onClose = {std::move(onAdClose)};
  s.onClick = {std::move(onClick)};
  s.onFail = {std::move(onViewFail)};
  if (Manager()) Manager()->SetRewardedState(true);
  nc::NetworkC::ShowRewardedVideo();
}

void Rewarded::Reset() {
  RS() = {};
  for (auto* e : {&OnOpen, &OnClose, &OnAvailable, &OnUnavailable, &OnFail, &OnReward, &OnClick})
    e->RemoveAllListeners();
}

// Banner.

void Banner::Init() {
  BannerState& s = BS();
  if (!s.subscribed) {
    s.subscribed = true;
    Listen(nc::NetworkC::BannerOnAdLoaded(), [] {
      OnLoad.Invoke();
      BS().reloadRequests = 0;
      BS().loaded = true;
      if (Manager()) Manager()->StopReloading(BS().reload);
    });
    Listen(nc::NetworkC::BannerOnAdLoadFailed(), [](const nc::Error& e) {
      eng::Log::Warning("ads", "Banner Load Failed : ", e.description);
      OnLoadFail.Invoke();
      NetworkCManager* m = Manager();
      if (BS().loaded || !m) return;  // after a first success, failures are not retried
      // If loads fail twice, succeed, then fail again, the first two failures schedule retries
      // with counts 1 and 2 and the last schedules none.
      BS().reloadRequests += 1;
      m->StopReloading(BS().reload);
      BS().reload = m->ReloadAd(BackOffDelay(BS().reloadRequests), [] { Load(); });
    });
    Listen(nc::NetworkC::BannerOnAdClicked(), [] { OnClick.Invoke(); });
    Listen(nc::NetworkC::BannerOnAdScreenPresented(), [] { OnScreenOpen.Invoke(); });
    Listen(nc::NetworkC::BannerOnAdScreenDismissed(), [] { OnScreenClose.Invoke(); });
    Listen(nc::NetworkC::BannerOnAdLeftApplication(), [] { OnLeaveApp.Invoke(); });
  }
  Load();
}

void Banner::Load() {
  // Read at each load, so a changed `BannerPosition` takes effect at the next load. Without a
  // manager the banner goes to the bottom.
  const eng::sdk::BannerPosition position =
      Manager() ? Manager()->BannerPosition : eng::sdk::BannerPosition::Bottom;
  nc::NetworkC::LoadBanner({0, 0}, position);
}
void Banner::Show() { nc::NetworkC::DisplayBanner(); }
void Banner::Hide() { nc::NetworkC::HideBanner(); }
void Banner::Destroy() { nc::NetworkC::DestroyBanner(); }
// Tells whether a load has succeeded since the last Reset, not whether a banner exists now: Hide,
// Destroy and later failures leave it true.
bool Banner::loaded() { return BS().loaded; }

void Banner::Reset() {
  BS() = {};
  for (auto* e : {&OnLoad, &OnLoadFail, &OnClick, &OnScreenOpen, &OnScreenClose, &OnLeaveApp})
    e->RemoveAllListeners();
}

}  // namespace network_c

}  // namespace golf
