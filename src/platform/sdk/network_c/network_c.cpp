/*
 * Runs one interstitial, one rewarded video and one banner for network C, each with its own slot
 * in a static State. Init must finish first: the load functions return silently until then.
 * Interstitials and banners are requested by the game, while LoadRewarded is started by Init,
 * repeats itself after a no-fill and runs again once a video has closed or failed to show.
 * Callbacks of requests and shows carry the generation they began in and stop if a reset has
 * raised it.
 */
#include "platform/sdk/network_c/network_c.h"

#include <memory>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reset_hooks.h"

namespace eng::sdk::network_c {

namespace {
struct State {
  bool initialized = false;
  bool initializing = false;
  bool trackNetwork = false;
  bool paused = false;
  std::vector<AdFormat> formats;
  Event<> initEvent;
  Event<std::optional<ImpressionData>> impression;

  std::shared_ptr<LoadedAd> interstitial;
  bool interstitialLoading = false;
  Event<> iReady, iOpened, iShowSucceeded, iClicked, iClosed;
  Event<Error> iLoadFailed, iShowFailed;

  std::shared_ptr<LoadedAd> rewarded;
  bool rewardedLoading = false;
  Event<> rAvailable, rUnavailable, rOpened, rClosed, rClicked;
  Event<Placement> rRewarded;
  Event<Error> rShowFailed;

  // Just the fill, since a banner is drawn by AdDisplay and not by LoadedAd::Show. It outlives
  // HideBanner and goes with DestroyBanner.
  std::optional<AdFill> banner;
  bool bannerLoading = false;
  bool bannerVisible = false;
  Vec2 bannerSize{0, 60};
  BannerPosition bannerPosition = BannerPosition::Bottom;
  Event<> bLoaded, bClicked, bPresented, bDismissed, bLeft;
  Event<Error> bLoadFailed;
  uint64_t generation = 0;
};
State& S() {
  static State s;
  return s;
}
// The count has to survive the wipe: at generation 0 the wipe writes 0 again, and the last line
// makes it 1, so callbacks holding 0 stop. rewardedRetrySeconds is not part of State and keeps its
// value.
ResetHook resetNetworkC{"NetworkC", [] {
                          const uint64_t g = S().generation + 1;
                          S() = {};
                          S().generation = g;
                        }};

constexpr int kNoFill = 509;
constexpr int kShowFailed = 520;

std::optional<ImpressionData> ImpressionOf(const LoadedAd& ad, const char* placement) {
  const AdFill& f = ad.fill();
  if (f.adSource.empty()) return std::nullopt;  // the library could not read it
  // Filled by position, so the order must follow the fields of ImpressionData. The ad id serves as
  // both auction id and instance id, and the placement as the instance name.
  return ImpressionData{f.adId,     FormatName(ad.format()), f.adSource, placement, f.adId, f.value,
                        f.precision};
}

// Fills the rewarded slot. Extra calls do no harm: the guards turn them away while a load runs,
// while a video is held and before initialisation.
void LoadRewarded() {
  if (S().rewardedLoading || S().rewarded || !S().initialized) return;
  S().rewardedLoading = true;
  const uint64_t g = S().generation;
  AdFillSource::Get().Request(
      kNetworkName, AdFormat::Rewarded, kRewardedPlacement, [g](const AdFill& fill) {
        if (g != S().generation) return;
        // Cleared before the wait below, or the guard would turn the retry away.
        S().rewardedLoading = false;
        if (!fill.filled) {
          // With the default of 15 seconds, a no-fill is followed by a new request 15 seconds
          // later, and so on until one is filled. The generation is checked again because a reset
          // can fall within the wait.
          RunAfter(NetworkC::rewardedRetrySeconds, [g] {
            if (g == S().generation) LoadRewarded();
          });
          return;
        }
        S().rewarded =
            std::make_shared<LoadedAd>(kNetworkName, AdFormat::Rewarded, kRewardedPlacement, fill);
        S().rAvailable.Invoke();
      });
}
}  // namespace

void NetworkC::Init(const std::string& appKey, const std::vector<AdFormat>& formats) {
  // The initializing flag covers the time until the posted task runs; a second Init in that time
  // is dropped together with its format list.
  if (S().initialized || S().initializing) return;
  if (appKey.empty()) Log::Warning("ads", "network C initialised without an application key");
  S().initializing = true;
  S().formats = formats;
  const uint64_t g = S().generation;
  Engine::Get().PostToMainThread([g] {
    if (g != S().generation) return;
    S().initializing = false;
    S().initialized = true;
    // Raised once initialized is set, so handlers can already load interstitials and banners, and
    // before the rewarded load, so they can subscribe to its result in time.
    S().initEvent.Invoke();
    for (AdFormat f : S().formats)
      if (f == AdFormat::Rewarded) LoadRewarded();
  });
}

bool NetworkC::initialized() { return S().initialized; }
Event<>& NetworkC::OnInitializationCompleted() { return S().initEvent; }
void NetworkC::ShouldTrackNetworkState(bool track) { S().trackNetwork = track; }
void NetworkC::OnApplicationPause(bool paused) { S().paused = paused; }
Event<std::optional<ImpressionData>>& NetworkC::OnImpressionDataReady() { return S().impression; }

void NetworkC::LoadInterstitial() {
  // A call dropped here raises no event. An interstitial already held does not stop a load: a new
  // fill replaces it and a no-fill leaves it.
  if (S().interstitialLoading || !S().initialized) return;
  S().interstitialLoading = true;
  const uint64_t g = S().generation;
  AdFillSource::Get().Request(
      kNetworkName, AdFormat::Interstitial, kInterstitialPlacement, [g](const AdFill& fill) {
        if (g != S().generation) return;
        S().interstitialLoading = false;
        if (!fill.filled) {
          S().iLoadFailed.Invoke(Error{kNoFill, fill.reason});
          return;
        }
        S().interstitial = std::make_shared<LoadedAd>(kNetworkName, AdFormat::Interstitial,
                                                      kInterstitialPlacement, fill);
        S().iReady.Invoke();
      });
}

bool NetworkC::IsInterstitialReady() { return S().interstitial && S().interstitial->CanShow(); }

void NetworkC::ShowInterstitial() {
  // Moving the ad out empties the slot, so the next one can load while this one is on screen. The
  // callback's copy keeps the ad alive and lets the impression be read from it.
  std::shared_ptr<LoadedAd> ad = std::move(S().interstitial);
  if (!ad) {
    Engine::Get().PostToMainThread([] {
      S().iShowFailed.Invoke(Error{kShowFailed, "no interstitial ready"});
    });
    return;
  }
  const uint64_t g = S().generation;
  ad->Show([ad, g](AdScreenEvent e) {
    if (g != S().generation) return;
    switch (e) {
      case AdScreenEvent::Opened:
        S().iOpened.Invoke();
        break;
      case AdScreenEvent::Impression:
        S().iShowSucceeded.Invoke();
        S().impression.Invoke(ImpressionOf(*ad, kInterstitialPlacement));
        break;
      case AdScreenEvent::Rewarded:
        break;
      case AdScreenEvent::Clicked:
        S().iClicked.Invoke();
        break;
      case AdScreenEvent::Closed:
        S().iClosed.Invoke();
        break;
      case AdScreenEvent::FailedToShow:
        S().iShowFailed.Invoke(Error{kShowFailed, "show failed"});
        break;
    }
  });
}

// These references point into the static State, which a reset overwrites in place, so they stay
// valid after one.
Event<>& NetworkC::InterstitialOnAdReady() { return S().iReady; }
Event<Error>& NetworkC::InterstitialOnAdLoadFailed() { return S().iLoadFailed; }
Event<>& NetworkC::InterstitialOnAdOpened() { return S().iOpened; }
Event<>& NetworkC::InterstitialOnAdShowSucceeded() { return S().iShowSucceeded; }
Event<>& NetworkC::InterstitialOnAdClicked() { return S().iClicked; }
Event<>& NetworkC::InterstitialOnAdClosed() { return S().iClosed; }
Event<Error>& NetworkC::InterstitialOnAdShowFailed() { return S().iShowFailed; }

bool NetworkC::IsRewardedVideoAvailable() { return S().rewarded && S().rewarded->CanShow(); }

void NetworkC::ShowRewardedVideo() {
  std::shared_ptr<LoadedAd> ad = std::move(S().rewarded);
  if (!ad) {
    Engine::Get().PostToMainThread([] {
      S().rShowFailed.Invoke(Error{kShowFailed, "no rewarded video available"});
    });
    return;
  }
  // The slot is already empty here, so a handler that asks IsRewardedVideoAvailable gets false.
  S().rUnavailable.Invoke();
  const uint64_t g = S().generation;
  ad->Show([ad, g](AdScreenEvent e) {
    if (g != S().generation) return;
    switch (e) {
      case AdScreenEvent::Opened:
        S().rOpened.Invoke();
        break;
      case AdScreenEvent::Impression:
        S().impression.Invoke(ImpressionOf(*ad, kRewardedPlacement));
        break;
      case AdScreenEvent::Rewarded:
        S().rRewarded.Invoke(Placement{kRewardedPlacement});
        break;
      case AdScreenEvent::Clicked:
        S().rClicked.Invoke();
        break;
      case AdScreenEvent::Closed:
        S().rClosed.Invoke();
        // The show emptied the slot, so the guards let this load through. After a video was taken,
        // this and the failure case below are what request the next one.
        LoadRewarded();
        break;
      case AdScreenEvent::FailedToShow:
        S().rShowFailed.Invoke(Error{kShowFailed, "show failed"});
        LoadRewarded();
        break;
    }
  });
}

Event<>& NetworkC::RewardedOnAdAvailable() { return S().rAvailable; }
Event<>& NetworkC::RewardedOnAdUnavailable() { return S().rUnavailable; }
Event<>& NetworkC::RewardedOnAdOpened() { return S().rOpened; }
Event<>& NetworkC::RewardedOnAdClosed() { return S().rClosed; }
Event<Placement>& NetworkC::RewardedOnAdRewarded() { return S().rRewarded; }
Event<Error>& NetworkC::RewardedOnAdShowFailed() { return S().rShowFailed; }
Event<>& NetworkC::RewardedOnAdClicked() { return S().rClicked; }

void NetworkC::LoadBanner(Vec2 size, BannerPosition position) {
  // Stored before the guard, so a call made during a load still decides the size and position the
  // banner appears with.
  S().bannerSize = size;
  S().bannerPosition = position;
  if (S().bannerLoading || !S().initialized) return;
  S().bannerLoading = true;
  const uint64_t g = S().generation;
  AdFillSource::Get().Request(kNetworkName, AdFormat::Banner, kBannerPlacement,
                              [g](const AdFill& fill) {
                                if (g != S().generation) return;
                                S().bannerLoading = false;
                                if (!fill.filled) {
                                  S().bLoadFailed.Invoke(Error{kNoFill, fill.reason});
                                  return;
                                }
                                S().banner = fill;
                                S().bLoaded.Invoke();
                                // A loaded banner appears without a further call from the game. If
                                // a handler of bLoaded has destroyed it, DisplayBanner finds no
                                // fill and returns.
                                DisplayBanner();
                                // Made just to hand the fill to ImpressionOf, which reads it from
                                // a LoadedAd.
                                LoadedAd ad(kNetworkName, AdFormat::Banner, kBannerPlacement, fill);
                                S().impression.Invoke(ImpressionOf(ad, kBannerPlacement));
                              });
}

// Also brings back a banner after HideBanner, with the stored fill and no new request.
void NetworkC::DisplayBanner() {
  if (!S().banner) return;
  S().bannerVisible = true;
  if (AdDisplay* display = AdDisplay::Get())
    display->ShowBanner(BannerAdView{kNetworkName, kBannerPlacement, S().banner->adId,
                                     S().banner->adSource, S().bannerPosition, S().bannerSize});
}

void NetworkC::HideBanner() {
  if (!S().bannerVisible) return;
  S().bannerVisible = false;
  if (AdDisplay* display = AdDisplay::Get()) display->HideBanner(kNetworkName, kBannerPlacement);
}

void NetworkC::DestroyBanner() {
  HideBanner();
  // Without the fill DisplayBanner does nothing until another load succeeds.
  S().banner.reset();
}

Event<>& NetworkC::BannerOnAdLoaded() { return S().bLoaded; }
Event<Error>& NetworkC::BannerOnAdLoadFailed() { return S().bLoadFailed; }
Event<>& NetworkC::BannerOnAdClicked() { return S().bClicked; }
Event<>& NetworkC::BannerOnAdScreenPresented() { return S().bPresented; }
Event<>& NetworkC::BannerOnAdScreenDismissed() { return S().bDismissed; }
Event<>& NetworkC::BannerOnAdLeftApplication() { return S().bLeft; }

}  // namespace eng::sdk::network_c
