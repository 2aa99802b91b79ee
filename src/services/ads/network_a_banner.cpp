/*
 * Loads and shows network A's banners on two retry paths. A negative index takes the next unit in
 * rotation and wraps the caller's callbacks so that a failure schedules another rotation load; a
 * given index goes straight to LoadUnit, whose own listener retries that same unit. LoadUnit
 * builds the view, attaches the listeners and then sends the request. Results reach callers and
 * AdManager's banner events through Post on the main thread. shown_ remembers the wanted
 * visibility apart from the views, which are replaced on each load.
 */
#include "services/ads/network_a_banner.h"

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/sdk/network_a/network_a.h"
#include "services/ads/ad_manager.h"
#include "services/ads/ad_revenue.h"

namespace golf {

namespace na = eng::sdk::network_a;

namespace {
eng::TypeRegistration<BannerAd> reg("BannerAd", [](auto& t) {
  t.Field("_adIDIndex", &BannerAd::_adIDIndex).Field("_adRequestsSent", &BannerAd::_adRequestsSent);
  t.Method("LoadBannerAdAuto", &BannerAd::LoadBannerAdAuto);
});

na::BannerSize SizeOf(BannerType t) {
  switch (t) {
    case BannerType::Normal:
      return na::BannerSize::Standard;
    case BannerType::Adaptive:
      return na::BannerSize::AnchoredAdaptive;
    case BannerType::Rectangle:
      return na::BannerSize::MediumRectangle;
  }
  return na::BannerSize::Standard;
}
eng::sdk::BannerPosition PositionOf(BannerAdPosition p) {
  return p == BannerAdPosition::Top ? eng::sdk::BannerPosition::Top
                                    : eng::sdk::BannerPosition::Bottom;
}
// The event belongs to AdManager, so the posted task holds a reference and raises it only if the
// manager still exists by then; the caller's callback runs either way.
void Post(const AdCallback& cb, eng::Event<>* event) {
  na::MainThreadExecutor::Post([cb, event, alive = eng::Ref<AdManager>(AdManager::Main.get())] {
    Run(cb);
    if (event && alive) event->Invoke();
  });
}
AdEvents* Events() { return AdManager::Main ? &AdManager::Main->BannerAdEvents : nullptr; }
}  // namespace

void BannerAd::Awake() {
  std::vector<bool> excluded;
  for (auto& u : units) excluded.push_back(u.ExcludeFromAutoplay);
  const std::string error = CheckAutoplayUnits("Banner", excluded);
  if (!error.empty()) {
    eng::Log::Error("ads", error);
    // A refused configuration blocks rotation loads only; loads by index do not look at this flag.
    autoplayRefused_ = true;
  }
  // Sized from units, so the units must be filled before Awake. A banner counts as wanted on
  // screen until ToggleBannerAd says otherwise.
  shown_.assign(units.size(), true);
}

void BannerAd::OnDestroy() {
  for (auto& u : units) u.view.reset();
}

void BannerAd::LoadBannerAd(int adIndex, AdLoadCallbacks load, AdCallback onViewSuccess,
                            bool collapsible) {
  if (units.empty()) return;
  AdManager* m = AdManager::Main.get();
  if (adIndex < 0) {
    if (autoplayRefused_) return;
    std::vector<bool> excluded;
    for (auto& u : units) excluded.push_back(u.ExcludeFromAutoplay);
    const std::optional<int> next = NextAutoplayUnit(excluded, _adIDIndex);
    if (!next) return;
    // The rotation moves on before the result is known, so a retry after a failure starts from the
    // following position: with two units, loading unit 1 gives (1 + 1) % 2 = 0.
    _adIDIndex = (*next + 1) % static_cast<int>(units.size());
    // The caller's own callbacks are kept, not the wrapped ones. A retry wraps them afresh, and
    // storing the wrapper would nest one more layer per attempt.
    autoCallbacks = load;
    eng::Ref<BannerAd> self(this);
    AdLoadCallbacks wrapped{load.onAdRequested,
                            [self, cb = load.onLoadSuccess] {
                              Run(cb);
                              if (self) self->ResetReloadRequests();
                            },
                            [self, cb = load.onLoadFail] {
                              Run(cb);
                              if (!self) return;
                              AdManager* manager = AdManager::Main.get();
                              if (!manager) return;
                              // Counted up before the delay is computed, so the first failure
                              // passes 1 to BackOffDelay. A successful load sets it back to 0
                              // through ResetReloadRequests.
                              self->_adRequestsSent += 1;
                              manager->StopReloading(self->_adReloadRoutine);
                              self->_adReloadRoutine = manager->ReloadAd(
                                  BackOffDelay(self->_adRequestsSent),
                                  [self] {
                                    if (self) self->LoadBannerAd(-1, self->autoCallbacks, {});
                                  },
                                  [self] {
                                    if (self) self->ResetReloadRequests();
                                  });
                            }};
    // The unit's own retry is off here, as the wrapper schedules one; with both on, a single
    // failure would start two loads.
    LoadUnit(*next, false, false, wrapped, onViewSuccess);
    return;
  }
  if (adIndex >= static_cast<int>(units.size())) return;
  (void)m;
  LoadUnit(adIndex, !collapsible, collapsible, load, onViewSuccess);
}

void BannerAd::LoadUnit(int i, bool reload, bool collapsible, AdLoadCallbacks load,
                        AdCallback onViewSuccess) {
  BannerAdUnit& u = units[i];
  u._reloadOnLoadFail = reload;
  u.callbacks = load;
  u.onViewSuccess = onViewSuccess;
  const std::string id = eng::Application::isDevelopmentBuild() ? TEST_AD_ID : u.AdUnitID;
  u.view = std::make_shared<na::BannerView>(id, SizeOf(u._bannerType), PositionOf(u._adPosition));
  Post(load.onAdRequested, Events() ? &Events()->OnAdRequested : nullptr);
  eng::Ref<BannerAd> self(this);
  na::BannerView* view = u.view.get();
  view->OnBannerAdLoaded.AddListener([self, i, load] {
    if (!self) return;
    eng::Log::Info("ads", "Banner ad Loaded.");
    BannerAdUnit& unit = self->units[i];
    unit._adRequestsSent = 0;
    if (AdManager::Main) AdManager::Main->StopReloading(unit._adReloadRoutine);
    Post(load.onLoadSuccess, Events() ? &Events()->OnAdLoadSuccess : nullptr);
  });
  view->OnBannerAdLoadFailed.AddListener([self, i, load, collapsible](const std::string& error) {
    if (!self) return;
    eng::Log::Warning("ads", "Banner ad Failed to Load. ", error);
    BannerAdUnit& unit = self->units[i];
    if (unit._reloadOnLoadFail && !collapsible && AdManager::Main) {
      unit._adRequestsSent += 1;
      AdManager::Main->StopReloading(unit._adReloadRoutine);
      unit._adReloadRoutine = AdManager::Main->ReloadAd(
          BackOffDelay(unit._adRequestsSent),
          [self, i] {
            if (self) {
              BannerAdUnit& again = self->units[i];
              self->LoadUnit(i, again._reloadOnLoadFail, false, again.callbacks,
                             again.onViewSuccess);
            }
          },
          [self, i] {
            if (self) self->units[i]._adRequestsSent = 0;
          });
    }
    Post(load.onLoadFail, Events() ? &Events()->OnAdLoadFail : nullptr);
  });
  view->OnAdImpressionRecorded.AddListener(
      [onViewSuccess] { Post(onViewSuccess, Events() ? &Events()->OnAdViewSuccess : nullptr); });
  // The listener lives inside the view, so a shared pointer here would keep the view alive through
  // its own listener. If the view is gone, the payment is still reported with an empty source
  // name.
  std::weak_ptr<na::BannerView> weak = u.view;
  view->OnAdPaid.AddListener([weak, id](const na::AdValue& value) {
    std::shared_ptr<na::BannerView> v = weak.lock();
    // Micros are millionths: 2500 becomes 2.5 in thousandths and 0.0025 in whole units.
    ReportToAttribution({v ? v->GetResponseInfo().adSourceName : std::string(), kNetworkAPlatform,
                         id, static_cast<double>(value.valueMicros) / 1000.0, "USD",
                         static_cast<double>(value.valueMicros) / 1e6});
  });
  na::AdRequest request;
  if (collapsible) request.extras["collapsible"] = "bottom";
  view->LoadAd(request);
  // Visibility is carried over, so a banner hidden before a reload stays hidden with its new view.
  if (i < static_cast<int>(shown_.size()) && !shown_[i]) view->Hide();
}

void BannerAd::ToggleBannerAd(int adIndex, bool show) {
  for (int i = 0; i < static_cast<int>(units.size()); ++i) {
    if (adIndex >= 0 && i != adIndex) continue;
    // Stored even when the unit has no view yet, so that the next LoadUnit applies it. A negative
    // index reaches all units.
    if (i < static_cast<int>(shown_.size())) shown_[i] = show;
    if (!units[i].view) continue;
    if (show)
      units[i].view->Show();
    else
      units[i].view->Hide();
  }
}

bool BannerAd::visible(int adIndex) const {
  return adIndex >= 0 && adIndex < static_cast<int>(units.size()) && units[adIndex].view &&
         units[adIndex].view->loaded() && shown_[adIndex];
}

void BannerAd::SetBannerAdPosition(int adIndex, BannerAdPosition position) {
  if (adIndex < 0 || adIndex >= static_cast<int>(units.size())) return;
  // Kept in the unit as well as sent to the live view, because the next load builds its view from
  // this field.
  units[adIndex]._adPosition = position;
  if (units[adIndex].view) units[adIndex].view->SetPosition(PositionOf(position));
}

void BannerAd::DestroyBannerAd(int adIndex, bool stopReloading) {
  for (int i = 0; i < static_cast<int>(units.size()); ++i) {
    if (adIndex >= 0 && i != adIndex) continue;
    units[i].view.reset();
    if (stopReloading && AdManager::Main) {
      AdManager::Main->StopReloading(units[i]._adReloadRoutine);
      units[i]._adRequestsSent = 0;
    }
  }
  // The rotation's retry is cancelled too, whichever index was given. Without stopReloading, a
  // pending retry stays scheduled and can bring a destroyed banner back.
  if (stopReloading) ResetReloadRequests();
}

void BannerAd::ResetReloadRequests() {
  _adRequestsSent = 0;
  if (AdManager::Main) AdManager::Main->StopReloading(_adReloadRoutine);
  _adReloadRoutine = {};
}

}  // namespace golf
