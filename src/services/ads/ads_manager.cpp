/*
 * Decides which of three ad networks serves each request. Every format has a Main_Ad and a
 * Fallback_Ad; rewarded ads and interstitials go to the main network if it has one ready, else to
 * the fallback, which is also tried when the main one reports that showing failed. App-open ads
 * are loaded in OnEnable, once each network is initialised, and shown by the start-up gate, which
 * waits for remote configuration and is bounded by timeFinished. One primary instance holds the
 * state, and the free functions at the end reach it through Ensure.
 */
#include "services/ads/ads_manager.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"
#include "platform/core/time.h"
#include "services/ads/ad_common.h"
#include "services/ads/ad_manager.h"
#include "services/ads/ads_loading.h"
#include "services/ads/ads_setup.h"
#include "services/ads/network_b_manager.h"
#include "services/ads/network_c_manager.h"
#include "services/remote_config/connection_detector.h"
#include "services/remote_config/remote_config_manager.h"

namespace golf {

namespace {
eng::ResetHook resetInstance{"AdsManager", [] { AdsManager::Instance.reset(); }};
eng::TypeRegistration<AdsManager> reg("AdsManager", [](auto& t) {
  t.ExecutionOrder(-990);
  t.Field("AdNotAvailable", &AdsManager::AdNotAvailable)
      .Field("timeFinished", &AdsManager::timeFinished);
  t.Field("EventTimer", &AdsManager::EventTimer).Field("EventTimerVal", &AdsManager::EventTimerVal);
  t.Field("IsEventTimerDeactive", &AdsManager::IsEventTimerDeactive);
});

void Log(const std::string& event) { RemoteConfigManager::Ensure().LogEvent(event); }

// These three return null while the network's manager does not exist, so callers test the result
// before using it.
AdManager* A() { return AdManager::Main.get(); }
NetworkBManager* B() { return NetworkBManager::Main.get(); }
NetworkCManager* C() { return NetworkCManager::Main.get(); }

const char* NameOf(AD_TYPE t) {
  switch (t) {
    case AD_TYPE::NETWORK_A:
      return "NETWORK_A";
    case AD_TYPE::NETWORK_B:
      return "NETWORK_B";
    case AD_TYPE::NETWORK_C:
      return "NETWORK_C";
  }
  return "unknown";
}

// The caller's callback, then the event key with a suffix when there is a key.
AdsManager::Callback Keyed(AdsManager::Callback cb, const std::string& key, const char* suffix) {
  // An empty key marks a show on the main network, which gets no extra events. With the key
  // "fallback_rewarded" and the suffix "_showed", the event is "fallback_rewarded_showed".
  if (key.empty()) return cb;
  return [cb = std::move(cb), event = key + suffix] {
    Run(cb);
    Log(event);
  };
}
}  // namespace

// Relies on BuildAdServices having created an AdsManager whose Awake has already run, since
// Instance is dereferenced straight afterwards.
AdsManager& AdsManager::Ensure() {
  if (Instance) return *Instance;
  BuildAdServices();
  return *Instance;
}

void AdsManager::Awake() {
  if (Instance && Instance.get() != this) return;  // a second copy stays in place, inert
  Instance = this;
  // Start and OnEnable do nothing without this flag, and the show and gate calls of an inert copy
  // are passed on to Instance.
  primary_ = true;
  if (!transform().parent()) eng::DontDestroyOnLoad(&gameObject());
  // NETWORK_C has no app-open path in this class, so NETWORK_A takes its place. A pair of C and A
  // thus becomes A and A, which Start and OnEnable treat as a single network.
  if (Appopen_Type.Main_Ad == AD_TYPE::NETWORK_C) Appopen_Type.Main_Ad = AD_TYPE::NETWORK_A;
  if (Appopen_Type.Fallback_Ad == AD_TYPE::NETWORK_C) Appopen_Type.Fallback_Ad = AD_TYPE::NETWORK_A;
}

void AdsManager::Start() {
  // When both roles belong to one network, restricting the fallback would silence the main one as
  // well, so nothing is restricted.
  if (!primary_ || Appopen_Type.Fallback_Ad == Appopen_Type.Main_Ad) return;
  // Only the main app-open network reacts to the game returning to the foreground
  // (told once the networks have found their formats, before any frame runs).
  if (Appopen_Type.Fallback_Ad == AD_TYPE::NETWORK_B && B())
    B()->SetRestrictBackgroundAppOpen(true);
  if (Appopen_Type.Fallback_Ad == AD_TYPE::NETWORK_A && A())
    A()->SetRestrictBackgroundAppOpen(true);
}

void AdsManager::OnEnable() {
  if (!primary_) return;
  // Can run before the networks are initialised, because each load waits in its own coroutine. The
  // test below keeps a network that fills both roles from being loaded twice.
  LoadAppOpen(Appopen_Type.Main_Ad, -1, true);
  if (Appopen_Type.Fallback_Ad != Appopen_Type.Main_Ad)
    LoadAppOpen(Appopen_Type.Fallback_Ad, -1, true);
}

// Queries.

bool AdsManager::CheckCanShowAd(AD_TYPE t) const {
  // A network whose manager does not exist counts as unable to show.
  switch (t) {
    case AD_TYPE::NETWORK_A:
      return A() && A()->CanShowAd();
    case AD_TYPE::NETWORK_B:
      return B() && B()->CanShowAd();
    case AD_TYPE::NETWORK_C:
      return C() && C()->CanShowAd();
  }
  return false;
}

bool AdsManager::IsInterstitialAvailable(AD_TYPE t) const {
  switch (t) {
    case AD_TYPE::NETWORK_A:
      return A() && A()->IsInterstitialAvailable(-1);
    case AD_TYPE::NETWORK_B:
      return B() && B()->IsInterstitialAvailable(-1);
    case AD_TYPE::NETWORK_C:
      // Readiness comes from a static call here, but the manager must exist too.
      return C() && network_c::Interstitial::Ready();
  }
  return false;
}

bool AdsManager::IsRewardedAvailable(AD_TYPE t) const {
  switch (t) {
    case AD_TYPE::NETWORK_A:
      return A() && A()->IsRewardedAvailable(-1);
    case AD_TYPE::NETWORK_B:
      return B() && B()->IsRewardedAvailable(-1);
    case AD_TYPE::NETWORK_C:
      return C() && network_c::Rewarded::Ready();
  }
  return false;
}

bool AdsManager::IsAppOpenAvailable(AD_TYPE t) const {
  switch (t) {
    case AD_TYPE::NETWORK_A:
      return A() && A()->IsAppOpenAvailable(-1);
    case AD_TYPE::NETWORK_B:
      return B() && B()->IsAppOpenAvailable(-1);
    case AD_TYPE::NETWORK_C:
      return false;
  }
  return false;
}

// Looks at the main interstitial network only, unlike the two checks below, which accept either
// the main or the fallback network.
bool AdsManager::CanShow_Ads() const { return CheckCanShowAd(Interstitial_Type.Main_Ad); }
bool AdsManager::Check_Any_Interstitial_Available() const {
  return IsInterstitialAvailable(Interstitial_Type.Main_Ad) ||
         IsInterstitialAvailable(Interstitial_Type.Fallback_Ad);
}
bool AdsManager::Check_Rewarded_Available() const {
  return IsRewardedAvailable(RVD_Type.Main_Ad) || IsRewardedAvailable(RVD_Type.Fallback_Ad);
}
bool AdsManager::CanShow_Main_Ads(AD_TYPE t) const { return CheckCanShowAd(t); }
bool AdsManager::Check_Interstitial_Available(AD_TYPE t) const {
  return IsInterstitialAvailable(t);
}
bool AdsManager::Check_Rewarded_Available(AD_TYPE t) const { return IsRewardedAvailable(t); }
bool AdsManager::Check_AppOpen_Available(AD_TYPE t) const { return IsAppOpenAvailable(t); }

void AdsManager::LogEvent(const std::string& name) const { Log(name); }
void AdsManager::LogEvent(const std::string& name, const eng::GameObject& sender) const {
  RemoteConfigManager::Ensure().LogEvent(name, sender);
}

// Rewarded.

void AdsManager::ShowRewarded(int adIndex, bool reload, Callback onViewSuccess, Callback onAdClose,
                              Callback onViewFail, Callback onRewardGranted) {
  // A copy that lost the race in Awake hands the request to the real instance, so counters and
  // timers are kept in one place.
  if (!primary_) {
    if (Instance)
      Instance->ShowRewarded(adIndex, reload, onViewSuccess, onAdClose, onViewFail,
                             onRewardGranted);
    return;
  }
  if (!AdConnectionAvailable()) {
    Log("Game_RVD_Offline_Click");
  } else {
    Log("Game_RVD_Online_Click");
    // IsEventTimerDeactive is true while the click window is running, so only the click that opens
    // a window counts as unique. With EventTimerVal at 10, clicks at 0, 4 and 12 s of game time
    // log two unique clicks, at 0 and 12.
    if (!IsEventTimerDeactive) {
      Log("Game_RVD_Online_Unq_Click");
      StartEventTimer();
    }
  }
  Log("rewarded_click");
  // All four answers are read once, so the events logged below and the network chosen rest on the
  // same state. The first two affect only the logging; the choice depends on the ready flags.
  const bool a = CheckCanShowAd(RVD_Type.Main_Ad);
  const bool b = CheckCanShowAd(RVD_Type.Fallback_Ad);
  const bool mainReady = IsRewardedAvailable(RVD_Type.Main_Ad);
  const bool fallbackReady = IsRewardedAvailable(RVD_Type.Fallback_Ad);
  if (a || b) {
    Log(mainReady || fallbackReady ? "rewarded_available" : "rewarded_not_available");
    Log("online_rewarded_click");
    if (!mainReady && !fallbackReady) {
      // Counts misses in a row: two log RVD_AdNotAvailable1 and RVD_AdNotAvailable2, then a click
      // with an ad ready resets the count and the next miss logs 1 again. Clicks when neither
      // network can show leave it unchanged.
      ++AdNotAvailable;
      Log("RVD_AdNotAvailable" + std::to_string(AdNotAvailable));
    } else {
      AdNotAvailable = 0;
    }
  } else {
    Log("offline_rewarded_click");
  }
  if (mainReady) {
    // The failure callback may run after this object is gone, so it holds a Ref that can be tested
    // rather than a bare this. The fallback is copied now, so the retry uses the setting in force
    // at the click.
    eng::Ref<AdsManager> self(this);
    const AD_TYPE fallback = RVD_Type.Fallback_Ad;
    Callback retry = [self, fallback, adIndex, reload, onViewSuccess, onAdClose, onViewFail,
                      onRewardGranted] {
      // The caller hears of the main network's failure before the fallback is tried. The fallback
      // gets the plain onViewFail, not this retry, so the chain ends after it, and onViewFail can
      // run once for each network.
      Run(onViewFail);
      if (self)
        self->Show_Rewarded(fallback, adIndex, reload, onViewSuccess, onAdClose, onViewFail,
                            onRewardGranted, "viewfail_fallback_rewarded");
    };
    Show_Rewarded(RVD_Type.Main_Ad, adIndex, reload, onViewSuccess, onAdClose, retry,
                  onRewardGranted, "");
  } else if (fallbackReady) {
    // The fallback is already the last choice, so its failure goes straight to the caller with no
    // retry.
    Show_Rewarded(RVD_Type.Fallback_Ad, adIndex, reload, onViewSuccess, onAdClose, onViewFail,
                  onRewardGranted, "fallback_rewarded");
  } else {
    // Logged only when the fallback network could show ads but has none ready.
    if (b) Log("fallback_rewarded_not_available");
    // No callback, but the player who pressed the button is told why nothing plays.
    if (AdsLoading::Main) AdsLoading::Main->OnAdNotAvailable();
  }
}

void AdsManager::Show_Rewarded(AD_TYPE t, int adIndex, bool reload, Callback onViewSuccess,
                               Callback onAdClose, Callback onViewFail, Callback onRewardGranted,
                               const std::string& key) {
  if (!key.empty()) Log(key);
  // Wraps the three outcome callbacks so that a keyed show logs each result. onRewardGranted is
  // passed on unwrapped and adds no keyed event.
  Callback shown = Keyed(std::move(onViewSuccess), key, "_showed");
  Callback closed = Keyed(std::move(onAdClose), key, "_close");
  Callback failed = Keyed(std::move(onViewFail), key, "_failed");
  // Each network takes its callbacks in its own positional order: A and B want closed before
  // shown, C wants shown before closed. They are all of type Callback, so a swapped pair would
  // still compile.
  switch (t) {
    case AD_TYPE::NETWORK_A:
      if (A())
        A()->DisplayRewardedAd(adIndex, reload, {{}, closed, shown, failed, onRewardGranted});
      break;
    case AD_TYPE::NETWORK_B:
      if (B()) B()->DisplayRewardedAd(-1, -1, true, closed, shown, failed, onRewardGranted);
      break;
    case AD_TYPE::NETWORK_C:
      network_c::Rewarded::Show(onRewardGranted, {}, shown, closed, {}, failed);
      break;
  }
}

// Interstitial.

void AdsManager::ShowInterstitial(int adIndex, bool reload, Callback onAdOpen, Callback onAdClose,
                                  Callback onViewFail) {
  // Follows the same main, fallback and retry order as ShowRewarded, but when nothing is ready it
  // only logs: the player sees no notice and no callback runs.
  if (!primary_) {
    if (Instance) Instance->ShowInterstitial(adIndex, reload, onAdOpen, onAdClose, onViewFail);
    return;
  }
  Log("interstitial_call");
  const bool a = CheckCanShowAd(Interstitial_Type.Main_Ad);
  const bool b = CheckCanShowAd(Interstitial_Type.Fallback_Ad);
  Log(a || b ? "online_interstitial_call" : "offline_interstitial_call");
  if (IsInterstitialAvailable(Interstitial_Type.Main_Ad)) {
    eng::Ref<AdsManager> self(this);
    const AD_TYPE fallback = Interstitial_Type.Fallback_Ad;
    // As for rewarded ads, the caller's onViewFail runs first, then the fallback is tried once
    // under its own event key.
    Callback retry = [self, fallback, adIndex, reload, onAdOpen, onAdClose, onViewFail] {
      Run(onViewFail);
      if (self)
        self->Show_Interstitial(fallback, adIndex, reload, onAdOpen, onAdClose, onViewFail,
                                "viewfail_fallback");
    };
    Show_Interstitial(Interstitial_Type.Main_Ad, adIndex, reload, onAdOpen, onAdClose, retry, "");
  } else if (IsInterstitialAvailable(Interstitial_Type.Fallback_Ad)) {
    Show_Interstitial(Interstitial_Type.Fallback_Ad, adIndex, reload, onAdOpen, onAdClose,
                      onViewFail, "fallback_interstitial");
  } else if (b) {
    Log("fallback_interstitial_not_available");
  }
}

void AdsManager::Show_Interstitial(AD_TYPE t, int adIndex, bool reload, Callback onAdOpen,
                                   Callback onAdClose, Callback onViewFail,
                                   const std::string& key) {
  if (!key.empty()) Log(key);
  Callback shown = Keyed(std::move(onAdOpen), key, "_showed");
  Callback closed = Keyed(std::move(onAdClose), key, "_close");
  Callback failed = Keyed(std::move(onViewFail), key, "_failed");
  // The order for A differs from the rewarded call: here shown comes before closed. B still takes
  // closed first.
  switch (t) {
    case AD_TYPE::NETWORK_A:
      if (A()) A()->DisplayInterstitialAd(adIndex, reload, {shown, closed, {}, failed, {}});
      break;
    case AD_TYPE::NETWORK_B:
      if (B()) B()->DisplayInterstitialAd(adIndex, reload, closed, shown, failed);
      break;
    case AD_TYPE::NETWORK_C:
      network_c::Interstitial::Show(reload, {}, shown, closed, {}, {}, failed);
      break;
  }
}

// Click window.

void AdsManager::StartEventTimer() {
  EventTimer = 0;
  IsEventTimerDeactive = true;
  // Two routines running at once would both add to EventTimer, and the window would close in half
  // the time.
  if (eventTimer_) StopCoroutine(eventTimer_);
  eventTimer_ = StartCoroutine(EventTimerRoutine());
}

eng::Routine AdsManager::EventTimerRoutine() {
  // Counts game time frame by frame, so the window can overrun by part of a frame. With
  // EventTimerVal at zero or below, the loop is skipped and the window closes without waiting for
  // a frame.
  while (EventTimer < EventTimerVal) {
    co_await eng::NextFrame{};
    EventTimer += eng::Time::deltaTime;
  }
  IsEventTimerDeactive = false;
}

// App-open.

bool AdsManager::CanShowAppOpen() const {
  // Every network has to be free, including C, which shows no app-open ads here. A missing manager
  // counts as free, the opposite of CheckCanShowAd.
  const bool aFree = !A() || A()->CanShowAppOpenAd();
  const bool bFree = !B() || B()->CanShowAppOpenAd();
  const bool cFree = !C() || C()->CanShowAppOpenAd();
  return aFree && bFree && cFree;
}

void AdsManager::LoadAppOpen(AD_TYPE t, int adIndex, bool reload) {
  if (t == AD_TYPE::NETWORK_C) return;
  StartCoroutine(LoadAppOpenWhenReady(t, adIndex, reload));
}

eng::Routine AdsManager::LoadAppOpenWhenReady(AD_TYPE t, int adIndex, bool reload) {
  auto failed = [t] { eng::Log::Info("ads", "app-open load failed on ", NameOf(t)); };
  if (t == AD_TYPE::NETWORK_A) {
    // Waits without a time limit for the manager to exist and be initialised. Since the condition
    // covers A() itself, the next line uses it without another test.
    co_await eng::WaitUntil{[] { return A() && A()->_initialized; }};
    A()->LoadAppOpenAd(adIndex, reload, {{}, {}, failed}, {});
  } else if (t == AD_TYPE::NETWORK_B) {
    co_await eng::WaitUntil{[] { return B() && B()->_initialized; }};
    B()->LoadAppOpenAd(adIndex, true, reload, {}, failed);
  }
}

void AdsManager::Show_AppOpen(Callback) {
  if (!CanShowAppOpen()) return;
  // The fallback is used only when the main network has nothing loaded; a failure while showing is
  // handled by the overload below.
  if (IsAppOpenAvailable(Appopen_Type.Main_Ad)) {
    eng::Log::Info("ads", "AppOpen Available");
    Show_AppOpen(Appopen_Type.Main_Ad);
  } else if (IsAppOpenAvailable(Appopen_Type.Fallback_Ad)) {
    Show_AppOpen(Appopen_Type.Fallback_Ad);
  } else {
    eng::Log::Warning("ads", "App Open Not Available");
  }
}

void AdsManager::Show_AppOpen(AD_TYPE t) {
  eng::Log::Info("ads", "showing an app-open ad on ", NameOf(t));
  eng::Ref<AdsManager> self(this);
  Callback notAvailable = [self] {
    // A handle that is already set means a retry is pending, so repeated failures do not start a
    // second one. The Ref guards against the manager having been destroyed in the meantime.
    if (!self || self->appOpenRetry_) return;
    self->appOpenRetry_ = self->StartCoroutine(self->AppOpenRetry());
  };
  if (t == AD_TYPE::NETWORK_B && B()) B()->ShowAppOpen(-1, notAvailable);
  if (t == AD_TYPE::NETWORK_A && A()) A()->ShowAppopenAd(-1, {}, notAvailable);
}

// Makes a single further attempt, on the fallback network whichever network failed. The pause
// gives the state time to change, so CanShowAppOpen is asked again. The callbacks are empty, so a
// failure here starts no new retry.
eng::Routine AdsManager::AppOpenRetry() {
  co_await eng::WaitForSeconds{0.1f};
  if (CanShowAppOpen()) {
    const AD_TYPE t = Appopen_Type.Fallback_Ad;
    eng::Log::Info("ads", "showing an app-open ad on ", NameOf(t), " (retry)");
    if (t == AD_TYPE::NETWORK_B && B()) B()->ShowAppOpen(-1, {});
    if (t == AD_TYPE::NETWORK_A && A()) A()->ShowAppopenAd(-1, {}, {});
  }
  // Clears the handle so that a later failure may retry again.
  appOpenRetry_ = {};
}

void AdsManager::ToggleBanner(AD_TYPE t, int adIndex, bool show) {
  if (t == AD_TYPE::NETWORK_A && B()) B()->ToggleBannerAd(adIndex, show);
  if (t == AD_TYPE::NETWORK_B && A()) A()->ToggleBannerAd(adIndex, show);
}

// Start-up gate.

void AdsManager::StartAdLoadingGate() {
  if (!primary_) {
    if (Instance) Instance->StartAdLoadingGate();
    return;
  }
  // The gate runs once per instance: gateRunning_ turns away calls during the wait, and
  // gateFinished_ those that come after it.
  if (gateRunning_ || gateFinished_) return;
  gateRunning_ = true;
  StartCoroutine(Gate());
}

eng::Routine AdsManager::Gate() {
  co_await WaitForAdLoading();
  gateRunning_ = false;
  gateFinished_ = true;
}

eng::Routine AdsManager::WaitForAdLoading() {
  RemoteConfigManager::Ensure();
  // Remote configuration may never come (its start-up chain stops at a failed step):
  // each wait for it ends when the chain has ended or after remoteConfigWaitLimit.
  remoteDeadline_ = eng::Time::realtimeSinceStartup + remoteConfigWaitLimit;
  if (ConnectionDetector::InternetReachable()) {
    // Both waits share remoteDeadline_, so together they take no longer than the limit. With a
    // limit of 10 s, if Initialized takes 7 s, dataLoaded has 3 s left.
    co_await eng::WaitUntil{[this] { return RemoteReady(&RemoteConfigManager::Initialized); }};
    co_await eng::WaitUntil{[this] { return RemoteReady(&RemoteConfigManager::dataLoaded); }};
    // The waits also end on failure or timeout, so the data is checked again here. The start-up
    // timeout begins only now and does not include the time spent on configuration.
    if (RemoteConfigManager::Main && RemoteConfigManager::Main->dataLoaded()) {
      StartCoroutine(TimeOutCheck());
    } else {
      eng::Log::Warning(
          "ads", "remote configuration did not load; start-up goes on without the app-open ad");
      // Setting this lets the later waits pass at once and skips the app-open ad; the offline
      // branch does the same.
      timeFinished = true;
    }
  } else {
    timeFinished = true;
    co_await eng::WaitUntil{[this] { return RemoteReady(&RemoteConfigManager::Initialized); }};
    co_await eng::WaitForSeconds{1.f};
  }
  co_await eng::WaitUntil{
      [this] { return Check_AppOpen_Available(Appopen_Type.Main_Ad) || timeFinished; }};
  co_await eng::WaitForSeconds{1.f};
  // Tested again because the timeout may have run out during the pause. With startupTimeout at 8
  // s, an ad ready at 7.5 s is not shown, as this line is reached at about 8.5 s.
  if (!timeFinished) Show_AppOpen(Appopen_Type.Main_Ad);
  co_await eng::WaitForSeconds{1.f};
  // Holds the gate until an interstitial is ready on either configured network, or the timeout has
  // passed.
  co_await eng::WaitUntil{[this] { return Check_Any_Interstitial_Available() || timeFinished; }};
}

// True means "stop waiting", not "loaded": a missing manager, an ended chain or a passed deadline
// also count. The member pointer lets one test serve both Initialized and dataLoaded.
bool AdsManager::RemoteReady(bool (RemoteConfigManager::*flag)() const) const {
  RemoteConfigManager* remote = RemoteConfigManager::Main.get();
  return !remote || (remote->*flag)() || remote->chainFinished() ||
         eng::Time::realtimeSinceStartup >= remoteDeadline_;
}

eng::Routine AdsManager::TimeOutCheck() {
  // Runs beside the gate and counts real time, so a paused or slowed game does not stretch
  // start-up.
  co_await eng::WaitForSecondsRealtime{startupTimeout};
  timeFinished = true;
}

// The game's requests.

void RequestRewarded(std::function<void()> grant) {
  Log("rewarded_click");
  AdsManager::Ensure().ShowRewarded(
      -1, true, [] { Log("rewarded_showed"); }, nullptr, [] { Log("rewarded_failed"); },
      [grant = std::move(grant)] {
        // Runs only when the network reports the reward, so closing the ad does not pay out by
        // itself. An empty grant is skipped, but the event is still logged.
        if (grant) grant();
        Log("rewarded_received");
      });
}

void RequestInterstitial() {
  // Passes no callbacks, so the game is not told whether an ad was shown, closed or failed.
  AdsManager::Ensure().ShowInterstitial(-1, true, nullptr, nullptr, nullptr);
}

}  // namespace golf
