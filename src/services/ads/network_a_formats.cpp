/*
 * Loads, shows and retries network A's full-screen ads through one shared base with small
 * per-format hooks. Loads end in LoadUnit, which empties the unit, requests an ad and stores the
 * result; shows end in ShowUnit, which attaches listeners to the held ad and displays it. For
 * negative indexes, _adIDIndex is where the next load starts and _lastAdIndex the unit to show.
 * Rotation failures are retried by the format and explicit-index failures by the unit, with
 * separate counters and timers. App-open ads add a refresh timer, callbacks stored at load time
 * and showing on return to the foreground.
 */
#include "services/ads/network_a_formats.h"

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/sdk/network_a/network_a.h"
#include "services/ads/ad_manager.h"
#include "services/ads/ad_revenue.h"
#include "services/ads/ads_manager.h"

namespace golf {

namespace na = eng::sdk::network_a;

namespace {
eng::TypeRegistration<InterstitiallAd> regI("InterstitiallAd", [](auto& t) {
  t.Field("_adIDIndex", &InterstitiallAd::_adIDIndex)
      .Field("_lastAdIndex", &InterstitiallAd::_lastAdIndex);
  t.Field("_adRequestsSent", &InterstitiallAd::_adRequestsSent);
  t.Method("LoadInterstitialAdAuto", &InterstitiallAd::LoadAuto)
      .Method("Reload", &InterstitiallAd::Reload);
});
eng::TypeRegistration<RewardeddAd> regR("RewardeddAd", [](auto& t) {
  t.Field("_adIDIndex", &RewardeddAd::_adIDIndex).Field("_lastAdIndex", &RewardeddAd::_lastAdIndex);
  t.Field("_adRequestsSent", &RewardeddAd::_adRequestsSent);
  t.Method("LoadRewardedAdAuto", &RewardeddAd::LoadAuto).Method("Reload", &RewardeddAd::Reload);
});
eng::TypeRegistration<InterstitialRewardedAd> regRI("InterstitialRewardedAd", [](auto& t) {
  t.Field("_adIDIndex", &InterstitialRewardedAd::_adIDIndex);
  t.Field("_lastAdIndex", &InterstitialRewardedAd::_lastAdIndex);
  t.Method("LoadRewardedInterstitialAdAuto", &InterstitialRewardedAd::LoadAuto);
});
eng::TypeRegistration<AppOpenedAd> regAO("AppOpenedAd", [](auto& t) {
  t.Field("_adIDIndex", &AppOpenedAd::_adIDIndex).Field("_lastAdIndex", &AppOpenedAd::_lastAdIndex);
  t.Field("RestrictBackgroundAppOpen", &AppOpenedAd::RestrictBackgroundAppOpen);
  t.Method("LoadAppOpenAdAuto", &AppOpenedAd::LoadAppOpenAdAuto);
});

AdManager* Manager() { return AdManager::Main.get(); }

// Posts the caller's callback and the format's scene event to the main thread.
void Post(const AdCallback& cb, eng::Event<>* event) {
  // The manager reference guards the event, which is one of the manager's members: by the time the
  // task runs, the manager may be destroyed. The caller's callback does not depend on it.
  na::MainThreadExecutor::Post([cb, event, alive = eng::Ref<AdManager>(Manager())] {
    Run(cb);
    if (event && alive) event->Invoke();
  });
}

std::string UnitId(const FullScreenAdUnit& u, const char* testId) {
  return eng::Application::isDevelopmentBuild() ? testId : u.AdUnitID;
}

const char* TestIdOf(eng::sdk::AdFormat f) {
  switch (f) {
    case eng::sdk::AdFormat::Interstitial:
      return InterstitiallAd::TEST_AD_ID;
    case eng::sdk::AdFormat::Rewarded:
      return RewardeddAd::TEST_AD_ID;
    case eng::sdk::AdFormat::RewardedInterstitial:
      return InterstitialRewardedAd::TEST_AD_ID;
    default:
      return AppOpenedAd::TEST_AD_ID;
  }
}
}  // namespace

AdEvents* FullScreenAdFormat::Events() const { return nullptr; }

void FullScreenAdFormat::Awake() {
  const std::string error = CheckAutoplayUnits(label_, Excluded());
  if (!error.empty()) {
    eng::Log::Error("ads", error);
    autoplayRefused_ = true;
  }
}

std::vector<bool> FullScreenAdFormat::Excluded() const {
  std::vector<bool> out;
  for (auto& u : units) out.push_back(u.ExcludeFromAutoplay);
  return out;
}

bool FullScreenAdFormat::Showable(int i) const {
  // Holding an ad is not enough: CanShowAd must agree as well, so a held ad it refuses counts as
  // missing and Load replaces it.
  return ValidUnit(i) && units[i].ad && units[i].ad->CanShowAd();
}

bool FullScreenAdFormat::IsAdAvailable(int adIndex) const {
  return Showable(adIndex < 0 ? _lastAdIndex : adIndex);
}

void FullScreenAdFormat::Load(int adIndex, AdLoadCallbacks callbacks) {
  if (units.empty()) return;
  if (adIndex < 0) {
    if (autoplayRefused_) return;
    // Tests just the unit the rotation stands at. Once unit 0 of two has been taken, _adIDIndex is
    // 1, so the next automatic load tests unit 1 even while unit 0 still holds an ad. When the
    // tested unit is ready, the call returns without running a callback.
    const int at = _adIDIndex % static_cast<int>(units.size());
    if (Showable(at)) {
      eng::Log::Info("ads", label_, " Ad already loaded at Index : ", at,
                     " with ID : ", units[at].AdUnitID);
      if (!units[at].ExcludeFromAutoplay) _lastAdIndex = at;
      return;
    }
    autoCallbacks = callbacks;
    const std::optional<int> next = NextAutoplayUnit(Excluded(), _adIDIndex);
    if (!next) return;
    _lastAdIndex = *next;
    _adIDIndex = (*next + 1) % static_cast<int>(units.size());
    eng::Ref<FullScreenAdFormat> self(this);
    AdLoadCallbacks wrapped{callbacks.onAdRequested,
                            [self, cb = callbacks.onLoadSuccess] {
                              Run(cb);
                              if (self) self->ResetReloadRequests();
                            },
                            [self, cb = callbacks.onLoadFail] {
                              Run(cb);
                              if (self) self->ScheduleFormatRetry();
                            }};
    // The unit's retry is off: a failure reaches ScheduleFormatRetry through the wrapper, and
    // since _adIDIndex has moved on, the retry starts from the following position instead of
    // repeating this one.
    LoadUnit(*next, false, wrapped);
    return;
  }
  if (!ValidUnit(adIndex)) {
    eng::Log::Warning("ads", label_, ": no ad unit at index ", adIndex);
    return;
  }
  // Decides whether a later Show(-1) picks this unit: an excluded unit becomes the current one
  // only in a format whose AlwaysTakeExplicitIndex says so.
  const bool take = AlwaysTakeExplicitIndex() || !units[adIndex].ExcludeFromAutoplay;
  if (Showable(adIndex)) {
    eng::Log::Info("ads", label_, " Ad already loaded at Index : ", adIndex,
                   " with ID : ", units[adIndex].AdUnitID);
    if (take) _lastAdIndex = adIndex;
    return;
  }
  if (take) _lastAdIndex = adIndex;
  LoadUnit(adIndex, true, callbacks);
}

void FullScreenAdFormat::Reload() { Load(-1, autoCallbacks); }

// Replaces whatever the unit holds, so it is empty from here until the request succeeds. The flag
// and callbacks are saved in the unit because a retry, or a reload after showing, reads them back
// from there.
void FullScreenAdFormat::LoadUnit(int i, bool reload, AdLoadCallbacks callbacks) {
  FullScreenAdUnit& u = units[i];
  if (u.ad) u.ad->Destroy();
  u.ad.reset();
  u.callbacks = callbacks;
  u._reloadOnLoadFail = reload;
  AdEvents* ev = Events();
  Post(callbacks.onAdRequested, ev ? &ev->OnAdRequested : nullptr);
  const std::string id = UnitId(u, TestIdOf(format_));
  eng::Log::Info("ads", "Loading ", label_, " Ad at Index : ", i, " with ID : ", id);
  na::AdRequest request;
  eng::Ref<FullScreenAdFormat> self(this);
  na::FullScreenAd::Load(
      format_, id, request,
      [self, i, reload, callbacks](std::shared_ptr<na::FullScreenAd> ad, const std::string& error) {
        if (!self || !self->ValidUnit(i)) return;
        FullScreenAdUnit& unit = self->units[i];
        AdEvents* events = self->Events();
        if (!ad) {
          eng::Log::Warning("ads", "Error Loading ", self->label_, " Ad : ", error);
          unit._reloadOnLoadFail = reload;
          // One level retries, not both. With reload the unit schedules itself; without it the
          // unit's counter is cleared, and the posted onLoadFail lets a rotation wrapper, if there
          // is one, schedule the format's retry.
          if (reload)
            self->ScheduleUnitRetry(i);
          else
            self->ResetUnitRetries(i);
          Post(callbacks.onLoadFail, events ? &events->OnAdLoadFail : nullptr);
          return;
        }
        eng::Log::Info("ads", self->label_, " ad Loaded.");
        // Stored before onLoadSuccess is posted, because Instant shows the ad from that callback
        // and would otherwise find the unit empty.
        unit.ad = std::move(ad);
        self->ResetUnitRetries(i);
        self->OnUnitLoaded(i);
        Post(callbacks.onLoadSuccess, events ? &events->OnAdLoadSuccess : nullptr);
      });
}

void FullScreenAdFormat::ScheduleFormatRetry() {
  AdManager* m = Manager();
  if (!m) return;
  _adRequestsSent += 1;
  const float delay = BackOffDelay(_adRequestsSent);
  // The pending timer is stopped before its handle is replaced, since a lost handle could no
  // longer be cancelled. The counter was raised first, so a first failure passes 1 to
  // BackOffDelay.
  m->StopReloading(_adReloadRoutine);
  eng::Ref<FullScreenAdFormat> self(this);
  _adReloadRoutine = m->ReloadAd(
      delay,
      [self] {
        if (self) self->Reload();
      },
      [self] {
        if (self) self->ResetReloadRequests();
      });
}

void FullScreenAdFormat::ScheduleUnitRetry(int i) {
  AdManager* m = Manager();
  if (!m) return;
  FullScreenAdUnit& u = units[i];
  u._adRequestsSent += 1;
  m->StopReloading(u._adReloadRoutine);
  eng::Ref<FullScreenAdFormat> self(this);
  u._adReloadRoutine = m->ReloadAd(
      BackOffDelay(u._adRequestsSent),
      [self, i] {
        if (self) self->LoadUnit(i, self->units[i]._reloadOnLoadFail, self->units[i].callbacks);
      },
      [self, i] {
        if (self) self->ResetUnitRetries(i);
      });
}

void FullScreenAdFormat::ResetUnitRetries(int i) {
  FullScreenAdUnit& u = units[i];
  u._adRequestsSent = 0;
  if (AdManager* m = Manager()) m->StopReloading(u._adReloadRoutine);
  u._adReloadRoutine = {};
}

void FullScreenAdFormat::ResetReloadRequests() {
  _adRequestsSent = 0;
  if (AdManager* m = Manager()) m->StopReloading(_adReloadRoutine);
  _adReloadRoutine = {};
}

// Shows the given unit, or the current one for a negative index, and decides who loads the next
// ad. By index, the unit reloads itself through _reloadAfterCompletion; in rotation, the close and
// failure callbacks are extended to call Reload, and the unit's flag is turned off so that one
// ending does not start two loads.
void FullScreenAdFormat::Show(int adIndex, bool reload, AdShowCallbacks callbacks) {
  int i = adIndex;
  bool unitReload = reload;
  if (adIndex < 0) {
    i = _lastAdIndex;
    unitReload = false;
    if (reload) {
      eng::Ref<FullScreenAdFormat> self(this);
      auto then = [self](AdCallback cb) {
        return [self, cb] {
          Run(cb);
          if (self) self->Reload();
        };
      };
      callbacks.onAdClose = then(callbacks.onAdClose);
      callbacks.onViewFail = then(callbacks.onViewFail);
    }
  } else if (reload && format_ == eng::sdk::AdFormat::Interstitial && ValidUnit(i)) {
    // Lets the load that follows this interstitial keep retrying if it fails; the other formats
    // keep the flag their last load left.
    units[i]._reloadOnLoadFail = true;
  }
  if (!ValidUnit(i)) return;
  eng::Log::Info("ads", "Showing ", label_, " ad at index : ", i, " with ID : ", units[i].AdUnitID);
  ShowUnit(i, unitReload, std::move(callbacks));
}

void FullScreenAdFormat::ShowUnit(int i, bool reload, AdShowCallbacks cb, AdCallback onNotReady) {
  FullScreenAdUnit& u = units[i];
  // Set before the readiness test, so the choice is recorded even when nothing is shown. The ended
  // handler reads it when the ad finishes.
  u._reloadAfterCompletion = reload;
  if (!Showable(i)) {
    eng::Log::Warning("ads", label_, " Ad Not Ready");
    // With no ad ready, the show callbacks stay silent; onNotReady alone runs, directly and not
    // through Post.
    Run(onNotReady);
    return;
  }
  std::shared_ptr<na::FullScreenAd> ad = u.ad;
  AdEvents* ev = Events();
  eng::Ref<FullScreenAdFormat> self(this);
  // Copied, since a later app-open load may overwrite the unit's stored callbacks while this ad is
  // still on screen.
  const AdShowCallbacks stored = u.showStored;
  auto ended = [self, i](bool failed) {
    if (!self) return;
    self->SetActive(false);
    self->OnScreen(false);
    if (self->ValidUnit(i) && self->units[i]._reloadAfterCompletion) {
      FullScreenAdUnit& unit = self->units[i];
      // Deferred, because LoadUnit destroys the unit's ad and this code runs inside one of that
      // ad's own events.
      na::MainThreadExecutor::Post([self, i] {
        if (self && self->ValidUnit(i))
          self->LoadUnit(i, self->units[i]._reloadOnLoadFail, self->units[i].callbacks);
      });
      (void)unit;
    }
    (void)failed;
  };
  ad->OnAdFullScreenContentOpened.AddListener([self, cb, stored, ev] {
    if (!self) return;
    self->SetActive(true);
    self->OnScreen(true);
    Post(stored.onAdOpen, nullptr);
    Post(cb.onAdOpen, ev ? &ev->OnAdOpen : nullptr);
  });
  ad->OnAdImpressionRecorded.AddListener([cb, stored, ev] {
    Post(stored.onViewSuccess, nullptr);
    Post(cb.onViewSuccess, ev ? &ev->OnAdViewSuccess : nullptr);
  });
  ad->OnAdFullScreenContentClosed.AddListener([cb, stored, ev, ended] {
    ended(false);
    Post(stored.onAdClose, nullptr);
    Post(cb.onAdClose, ev ? &ev->OnAdClose : nullptr);
  });
  ad->OnAdFullScreenContentFailed.AddListener(
      [self, cb, stored, ev, ended](const std::string& error) {
        eng::Log::Warning("ads", self ? self->label_ : std::string("Full-screen"),
                          " ad Failed to Show. ", error);
        ended(true);
        Post(stored.onViewFail, nullptr);
        Post(cb.onViewFail, ev ? &ev->OnAdViewFail : nullptr);
      });
  // Rewarded-interstitial payments are left out of attribution. The listener takes a weak pointer
  // because it is stored in the ad and would otherwise keep that ad alive.
  const bool reportsRevenue = format_ != eng::sdk::AdFormat::RewardedInterstitial;
  std::weak_ptr<na::FullScreenAd> weak = ad;
  ad->OnAdPaid.AddListener([weak, reportsRevenue](const na::AdValue& value) {
    std::shared_ptr<na::FullScreenAd> a = weak.lock();
    if (!a || !reportsRevenue) return;
    ReportToAttribution({a->GetResponseInfo().adSourceName, kNetworkAPlatform, a->unitId(),
                         static_cast<double>(value.valueMicros) / 1000.0, "USD",
                         static_cast<double>(value.valueMicros) / 1e6});
  });
  eng::Log::Info("ads", "Showing ", label_, " Ad");
  // Raised before Show, so the ad counts as active during the gap until it opens. The opened event
  // repeats both calls, so SetActive and OnScreen must stand being called twice with the same
  // value.
  SetActive(true);
  OnScreen(true);
  // Shared by all copies of the reward handler and made anew for each show, so a repeated reward
  // is dropped while the next show can grant its own. Formats without a reward pass an empty
  // handler.
  auto granted = std::make_shared<bool>(false);
  std::function<void(const na::Reward&)> onReward;
  if (RewardedFormat())
    onReward = [cb, ev, granted](const na::Reward& r) {
      if (*granted) return;  // one reward per shown ad
      *granted = true;
      eng::Log::Info("ads", "Reward ", r.type, " Granted : ", r.amount);
      Post(cb.onRewardGranted, ev ? &ev->OnRewardGranted : nullptr);
    };
  ad->Show(std::move(onReward));
}

// Shows an ad at once if the unit holds one, otherwise loads it and shows it on arrival. In the
// first case the load callbacks do not run; a bad index runs onLoadFail directly.
void FullScreenAdFormat::Instant(int adIndex, AdLoadCallbacks load, AdShowCallbacks show) {
  if (!ValidUnit(adIndex)) {
    eng::Log::Warning("ads", label_, ": no ad unit at index ", adIndex, " for an instant ad");
    Run(load.onLoadFail);
    return;
  }
  if (Showable(adIndex)) {
    eng::Log::Info("ads", label_, " Ad already loaded at Index : ", adIndex);
    ShowUnit(adIndex, false, show);
    return;
  }
  eng::Log::Info("ads", "Loading Instant ", label_, " Ad at Index : ", adIndex);
  eng::Ref<FullScreenAdFormat> self(this);
  AdLoadCallbacks wrapped = load;
  wrapped.onLoadSuccess = [self, adIndex, show, cb = load.onLoadSuccess] {
    Run(cb);
    if (self) self->ShowUnit(adIndex, false, show);
  };
  // Loaded without a retry: a failed instant load ends with onLoadFail, as a later attempt could
  // put an ad on screen well after the request.
  LoadUnit(adIndex, false, wrapped);
}

void FullScreenAdFormat::DestroyAd(int adIndex, bool stopReloading) {
  for (int i = 0; i < static_cast<int>(units.size()); ++i) {
    if (adIndex >= 0 && i != adIndex) continue;
    if (units[i].ad) units[i].ad->Destroy();
    units[i].ad.reset();
    if (stopReloading) ResetUnitRetries(i);
  }
  // The rotation's retry is not tied to one unit, so destroying a single unit leaves it running.
  if (stopReloading && adIndex < 0) ResetReloadRequests();
}

// The formats' flags and events on the manager.

void InterstitiallAd::SetActive(bool active) {
  if (AdManager* m = Manager()) m->InterstitialAdActive = active;
}
AdEvents* InterstitiallAd::Events() const {
  return Manager() ? &Manager()->InterstitialAdEvents : nullptr;
}

void RewardeddAd::SetActive(bool active) {
  if (AdManager* m = Manager()) m->RewardedAdActive = active;
}
AdEvents* RewardeddAd::Events() const { return Manager() ? &Manager()->RewardedAdEvents : nullptr; }

void InterstitialRewardedAd::SetActive(bool active) {
  if (AdManager* m = Manager()) m->RewardedInterstitialAdActive = active;
}
AdEvents* InterstitialRewardedAd::Events() const {
  return Manager() ? &Manager()->RewardedInterstitialAdEvents : nullptr;
}

// App-open.

AdEvents* AppOpenedAd::Events() const { return Manager() ? &Manager()->AppOpenAdEvents : nullptr; }

void AppOpenedAd::Awake() {
  FullScreenAdFormat::Awake();
  eng::Ref<AppOpenedAd> self(this);
  appStateListener_ =
      na::AppStateEventNotifier::AppStateChanged().AddListener([self](na::AppState state) {
        if (self) self->OnAppState(state == na::AppState::Foreground);
      });
}

void AppOpenedAd::OnDestroy() {
  // The notifier is static and outlives this component, so the listener has to be taken off it
  // here.
  if (appStateListener_)
    na::AppStateEventNotifier::AppStateChanged().RemoveListener(appStateListener_);
}

// A return to the foreground is what counts. Showing also needs the facade's agreement and network
// A as the main app-open network; without a facade nothing is shown.
void AppOpenedAd::OnAppState(bool foreground) {
  if (!foreground || RestrictBackgroundAppOpen) return;
  AdsManager* facade = AdsManager::Instance.get();
  if (!facade || !facade->CanShowAppOpen() || facade->Appopen_Type.Main_Ad != AD_TYPE::NETWORK_A)
    return;
  ShowAppOpenAd(-1, {}, {}, {});
}

// Unlike Load, requests a new ad even when the unit already holds one. The show callbacks are
// stored with the unit, since OnAppState may show the ad later and passes none. For a negative
// index the reload argument is not read: the stored close and failure callbacks load the next unit
// in rotation.
void AppOpenedAd::LoadAppOpenAd(int adIndex, bool reload, AdLoadCallbacks load,
                                AdShowCallbacks show) {
  if (units.empty()) return;
  if (adIndex < 0) {
    if (autoplayRefused_) return;
    autoCallbacks = load;
    const std::optional<int> next = NextAutoplayUnit(Excluded(), _adIDIndex);
    if (!next) return;
    _lastAdIndex = *next;
    _adIDIndex = (*next + 1) % static_cast<int>(units.size());
    eng::Ref<AppOpenedAd> self(this);
    auto thenReload = [self](AdCallback cb) {
      return [self, cb] {
        Run(cb);
        if (self) self->LoadAppOpenAd(-1, true, self->autoCallbacks, {});
      };
    };
    units[*next].showStored = show;
    units[*next].showStored.onAdClose = thenReload(show.onAdClose);
    units[*next].showStored.onViewFail = thenReload(show.onViewFail);
    AdLoadCallbacks wrapped{load.onAdRequested,
                            [self, cb = load.onLoadSuccess] {
                              Run(cb);
                              if (self) self->ResetReloadRequests();
                            },
                            [self, cb = load.onLoadFail] {
                              Run(cb);
                              if (self) self->ScheduleFormatRetry();
                            }};
    // The stored callbacks already start the next load, so the unit must not do it too.
    units[*next]._reloadAfterCompletion = false;
    LoadUnit(*next, false, wrapped);
    return;
  }
  if (!ValidUnit(adIndex)) return;
  if (!units[adIndex].ExcludeFromAutoplay) _lastAdIndex = adIndex;
  units[adIndex].showStored = show;
  units[adIndex]._reloadAfterCompletion = reload;
  LoadUnit(adIndex, true, load);
}

void AppOpenedAd::OnUnitLoaded(int i) {
  AdManager* m = Manager();
  if (!m) return;
  FullScreenAdUnit& u = units[i];
  // The previous ad's timer has to go first; left running, it would replace the new ad before its
  // time.
  m->StopReloading(u._refreshRoutine);
  eng::Ref<AppOpenedAd> self(this);
  // A held app-open ad is never older than four hours.
  u._refreshRoutine = m->ReloadAd(
      kRefreshSeconds,
      [self, i] {
        if (self && self->ValidUnit(i))
          self->LoadUnit(i, self->units[i]._reloadOnLoadFail, self->units[i].callbacks);
      },
      [self, i] {
        if (self) self->ResetUnitRetries(i);
      });
}

void AppOpenedAd::ShowAppOpenAd(int adIndex, AdCallback onShow, AdCallback onAdNotAvailable,
                                AdShowCallbacks show) {
  int i = adIndex < 0 ? _lastAdIndex : adIndex;
  if (Showable(0)) i = 0;  // unit 0 is preferred whenever it holds an ad
  if (!Showable(i)) {
    eng::Log::Warning("ads", "App Open Ad Not Ready");
    Run(onAdNotAvailable);
    return;
  }
  eng::Log::Info("ads", "Showing App Open Ad");
  OnScreen(true);
  Run(onShow);
  // ShowUnit overwrites the unit's reload flag with its argument, so the value set at load time is
  // handed back unchanged.
  ShowUnit(i, units[i]._reloadAfterCompletion, std::move(show));
}

// Hides the banners behind an app-open ad and brings them back afterwards, through both the
// manager and the facade. It passes a plain on or off value instead of counting, so the repeated
// calls during one show need no pairing.
void AppOpenedAd::OnScreen(bool onScreen) {
  if (AdManager* m = Manager()) m->ToggleBannerAd(-1, !onScreen);
  if (AdsManager* facade = AdsManager::Instance.get())
    facade->ToggleBanner(AD_TYPE::NETWORK_A, -1, !onScreen);
}

}  // namespace golf
