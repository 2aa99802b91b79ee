/*
 * Loads and shows the ads of network B by format and unit, and reports to the game through one set
 * of events per format. Full-screen ads go from Load into the ready map and leave it in Show,
 * which turns screen events into the format's events. Banners have records of their own, filled by
 * CreateBanner and drawn through AdDisplay by ShowBanner. Everything is kept in one static State;
 * request and show callbacks compare its generation with the one they captured, so a reset cuts
 * them off.
 */
#include "platform/sdk/network_b/network_b.h"

#include <map>
#include <memory>
#include <optional>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reset_hooks.h"

namespace eng::sdk::network_b {

namespace {
struct Banner {
  BannerPosition position = BannerPosition::Bottom;
  Color background{1, 1, 1, 1};
  // Empty until a load succeeds; a later load without a fill leaves the earlier one in place.
  std::optional<AdFill> fill;
  bool visible = false;
  bool loading = false;
};

struct State {
  bool initialized = false;
  Event<> initializedEvent;
  // References from Events() survive later insertions, as map nodes do not move, but not a reset,
  // which replaces the whole map.
  std::map<AdFormat, FormatEvents> events;
  std::map<AdFormat, std::map<std::string, std::shared_ptr<LoadedAd>>> ready;
  std::map<AdFormat, std::map<std::string, bool>> loading;
  std::map<std::string, Banner> banners;
  uint64_t generation = 0;  // outdated answers after a reset are dropped
};
State& S() {
  static State s;
  return s;
}
// Clearing the state also puts generation back to 0, so the next number is worked out first and
// written back afterwards. If requests were made at generation 4, the reset leaves 5 and their
// answers are dropped.
ResetHook resetNetworkB{"NetworkB", [] {
                          const uint64_t g = S().generation + 1;
                          S() = {};
                          S().generation = g;
                        }};

const char* FormatLabel(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return "INTER";
    case AdFormat::Rewarded:
      return "REWARDED";
    case AdFormat::AppOpen:
      return "APPOPEN";
    case AdFormat::Banner:
      return "BANNER";
    case AdFormat::RewardedInterstitial:
      return "REWARDED_INTER";
  }
  return "";
}

AdInfo InfoOf(AdFormat format, const std::string& unit, const AdFill& fill) {
  return {unit, FormatLabel(format), fill.adSource, fill.adId, fill.value, fill.precision};
}
}  // namespace

void NetworkB::InitializeSdk() {
  if (S().initialized) return;
  const uint64_t g = S().generation;
  Engine::Get().PostToMainThread([g] {
    // Two calls made before this task runs both pass the first check; the second task stops here,
    // so the event is raised once.
    if (g != S().generation || S().initialized) return;
    S().initialized = true;
    S().initializedEvent.Invoke();
  });
}

bool NetworkB::IsInitialized() { return S().initialized; }
Event<>& NetworkB::OnSdkInitializedEvent() { return S().initializedEvent; }
void NetworkB::ShowMediationDebugger() {
  Log::Info("ads", "network B mediation debugger: ", S().ready.size(), " formats loaded");
}

FormatEvents& NetworkB::Events(AdFormat format) { return S().events[format]; }

void NetworkB::Load(AdFormat format, const std::string& unit) {
  if (S().loading[format][unit]) return;
  S().loading[format][unit] = true;
  const uint64_t g = S().generation;
  AdFillSource::Get().Request(kNetworkName, format, unit, [format, unit, g](const AdFill& fill) {
    if (g != S().generation) return;
    // Cleared before the events, so a handler of either one can call Load again.
    S().loading[format][unit] = false;
    if (!fill.filled) {
      Events(format).OnAdLoadFailedEvent.Invoke(unit, ErrorInfo{kErrorNoFill, fill.reason});
      return;
    }
    // Stored before the event, so a handler can already show the ad. An earlier ad of the unit
    // that was not shown is replaced.
    S().ready[format][unit] = std::make_shared<LoadedAd>(kNetworkName, format, unit, fill);
    Events(format).OnAdLoadedEvent.Invoke(unit, InfoOf(format, unit, fill));
  });
}

bool NetworkB::IsReady(AdFormat format, const std::string& unit) {
  auto& units = S().ready[format];
  auto it = units.find(unit);
  return it != units.end() && it->second && it->second->CanShow();
}

void NetworkB::Show(AdFormat format, const std::string& unit) {
  auto& units = S().ready[format];
  auto it = units.find(unit);
  if (it == units.end() || !it->second || !it->second->CanShow()) {
    Engine::Get().PostToMainThread([format, unit] {
      Events(format).OnAdDisplayFailedEvent.Invoke(unit, ErrorInfo{kErrorNotReady, "ad not ready"},
                                                   AdInfo{unit, FormatLabel(format)});
    });
    return;
  }
  // The ad leaves the map before it is shown: another Show needs a new Load, and a load that ends
  // meanwhile does not touch this ad. The callback's copy of the pointer keeps it alive.
  std::shared_ptr<LoadedAd> ad = std::move(it->second);
  units.erase(it);
  const AdInfo info = InfoOf(format, unit, ad->fill());
  const uint64_t g = S().generation;
  ad->Show([format, unit, info, ad, g](AdScreenEvent e) {
    if (g != S().generation) return;
    FormatEvents& ev = Events(format);
    switch (e) {
      case AdScreenEvent::Opened:
        ev.OnAdDisplayedEvent.Invoke(unit, info);
        break;
      case AdScreenEvent::Impression:
        ev.OnAdRevenuePaidEvent.Invoke(unit, info);
        break;
      case AdScreenEvent::Rewarded:
        ev.OnAdReceivedRewardEvent.Invoke(unit, Reward{}, info);
        break;
      case AdScreenEvent::Clicked:
        break;
      case AdScreenEvent::Closed:
        ev.OnAdHiddenEvent.Invoke(unit, info);
        break;
      case AdScreenEvent::FailedToShow:
        ev.OnAdDisplayFailedEvent.Invoke(unit, ErrorInfo{kErrorDisplayFailed, "display failed"},
                                         info);
        break;
    }
  });
}

void NetworkB::CreateBanner(const std::string& unit, BannerPosition position) {
  // The record may already exist from SetBannerBackgroundColor. Repeating the call during a load
  // changes the position alone.
  Banner& b = S().banners[unit];
  b.position = position;
  if (b.loading) return;
  b.loading = true;
  const uint64_t g = S().generation;
  AdFillSource::Get().Request(kNetworkName, AdFormat::Banner, unit, [unit, g](const AdFill& fill) {
    if (g != S().generation) return;
    auto it = S().banners.find(unit);
    if (it == S().banners.end()) return;  // destroyed meanwhile
    it->second.loading = false;
    FormatEvents& ev = Events(AdFormat::Banner);
    if (!fill.filled) {
      ev.OnAdLoadFailedEvent.Invoke(unit, ErrorInfo{kErrorNoFill, fill.reason});
      return;
    }
    it->second.fill = fill;
    const AdInfo info = InfoOf(AdFormat::Banner, unit, fill);
    // The record is not used from here on, so a handler may destroy the banner. Revenue is
    // reported with the load, not with ShowBanner.
    ev.OnAdLoadedEvent.Invoke(unit, info);
    ev.OnAdRevenuePaidEvent.Invoke(unit, info);
  });
}

void NetworkB::SetBannerBackgroundColor(const std::string& unit, Color color) {
  S().banners[unit].background = color;
}

void NetworkB::ShowBanner(const std::string& unit) {
  auto it = S().banners.find(unit);
  // A call before the fill arrives does nothing and is not remembered, so show the banner after
  // its loaded event.
  if (it == S().banners.end() || !it->second.fill) return;
  Banner& b = it->second;
  b.visible = true;
  if (AdDisplay* display = AdDisplay::Get()) {
    BannerAdView view{kNetworkName, unit,    b.fill->adId, b.fill->adSource,
                      b.position,   {0, 60}, b.background};
    display->ShowBanner(view);
  }
}

void NetworkB::HideBanner(const std::string& unit) {
  auto it = S().banners.find(unit);
  if (it == S().banners.end() || !it->second.visible) return;
  it->second.visible = false;
  if (AdDisplay* display = AdDisplay::Get()) display->HideBanner(kNetworkName, unit);
}

void NetworkB::DestroyBanner(const std::string& unit) {
  // Comes before the erase, because HideBanner reads the record to learn whether the banner is
  // visible.
  HideBanner(unit);
  S().banners.erase(unit);
}

}  // namespace eng::sdk::network_b
