/*
 * Builds the advertisement object tree once and wires it together before anything in it runs.
 * Components are added under an inactive root, their ad units are filled in, and start-up loads
 * and notice handlers are attached as listeners. The static entry points are assigned next and the
 * root is activated last, so code that wakes can already reach the managers, the notice and the
 * facade. The listeners hold checked references instead of bare pointers, because they run after
 * this call has returned.
 */
#include "services/ads/ads_setup.h"

#include "platform/core/game_object.h"
#include "services/ads/ad_manager.h"
#include "services/ads/ad_screen.h"
#include "services/ads/ads_loading.h"
#include "services/ads/ads_manager.h"
#include "services/ads/network_a_banner.h"
#include "services/ads/network_a_formats.h"
#include "services/ads/network_b_manager.h"
#include "services/ads/network_c_manager.h"

namespace golf {

namespace {
eng::GameObject* Child(eng::GameObject& parent, const std::string& name) {
  return eng::GameObject::Create(name, &parent.transform());
}

// Adds the format on its own child and appends one unit per identifier in list order, so a
// position in the set-up list is the ad index callers pass later. The units have to be in place
// before Awake, which checks them.
template <class Format>
Format* FullScreen(eng::GameObject& parent, const std::string& name,
                   const std::vector<std::string>& ids) {
  auto* f = Child(parent, name)->AddComponent<Format>();
  for (const auto& id : ids) f->units.push_back({.AdUnitID = id});
  return f;
}

template <class Format>
Format* NetworkBFormat(eng::GameObject& parent, const std::string& name,
                       const std::vector<std::string>& ids) {
  auto* f = Child(parent, name)->AddComponent<Format>();
  for (const auto& id : ids) f->units.push_back({.AdUnitID = id});
  return f;
}

void AddAction(std::vector<OnInitializedEvent>& actions, float delay,
               std::function<void()> action) {
  actions.emplace_back();
  actions.back().Delay = delay;
  actions.back().Action.AddListener(std::move(action));
}
}  // namespace

void BuildAdServices() { BuildAdServices(AdsSetup{}); }

void BuildAdServices(const AdsSetup& setup) {
  // The facade marks a finished build: once it is registered, a further call leaves the existing
  // tree untouched and ignores its set-up argument.
  if (AdsManager::Instance) return;
  eng::GameObject* root = eng::GameObject::Create("Ads");
  eng::DontDestroyOnLoad(root);
  // Built inactive so that every manager finds its formats when it wakes.
  root->SetActive(false);

  eng::GameObject* screens = Child(*root, "Ad Screens");
  screens->AddComponent<AdScreen>();
  AdsLoading* notice = screens->AddComponent<AdsLoading>();

  eng::GameObject* a = Child(*root, "Network A");
  AdManager* adManager = a->AddComponent<AdManager>();
  auto* init = Child(*a, "Initialization")->AddComponent<NetworkAInitialization>();
  auto* banner = Child(*a, "Banner")->AddComponent<BannerAd>();
  for (const auto& id : setup.aBanner) banner->units.push_back({.AdUnitID = id});
  auto* interstitial = FullScreen<InterstitiallAd>(*a, "Interstitial", setup.aInterstitial);
  auto* rewarded = FullScreen<RewardeddAd>(*a, "Rewarded", setup.aRewarded);
  FullScreen<InterstitialRewardedAd>(*a, "Rewarded Interstitial", setup.aRewardedInterstitial);
  FullScreen<AppOpenedAd>(*a, "App Open", setup.aAppOpen);
  // The scene starts the automatic loads once the network is up.
  eng::Ref<InterstitiallAd> i(interstitial);
  eng::Ref<RewardeddAd> r(rewarded);
  eng::Ref<BannerAd> bn(banner);
  // Start-up loads are staggered by Delay: interstitial at 0, rewarded at 0.25 and, if
  // bannerOnStart is set, banner at 0.5. The rewarded-interstitial and app-open formats get no
  // action here, so initialization alone does not load them through these events.
  AddAction(init->_onInitializedEvents, 0.f, [i] {
    if (i) i->LoadAuto();
  });
  AddAction(init->_onInitializedEvents, 0.25f, [r] {
    if (r) r->LoadAuto();
  });
  if (setup.bannerOnStart)
    AddAction(init->_onInitializedEvents, 0.5f, [bn] {
      if (bn) bn->LoadBannerAdAuto();
    });

  eng::GameObject* b = Child(*root, "Network B");
  NetworkBManager* bManager = b->AddComponent<NetworkBManager>();
  auto* bInit = Child(*b, "Initialization")->AddComponent<NetworkBInitialization>();
  auto* bBanner = Child(*b, "Banner")->AddComponent<BannerrAd>();
  for (const auto& id : setup.bBanner) bBanner->units.push_back({.AdUnitID = id});
  auto* bInterstitial = NetworkBFormat<InterstitialAd>(*b, "Interstitial", setup.bInterstitial);
  auto* bRewarded = NetworkBFormat<RewardedAd>(*b, "Rewarded", setup.bRewarded);
  NetworkBFormat<AppOpenAd>(*b, "App Open", setup.bAppOpen);
  eng::Ref<InterstitialAd> bi(bInterstitial);
  eng::Ref<RewardedAd> br(bRewarded);
  // Network B repeats the stagger for its interstitial and rewarded formats. bannerOnStart does
  // not reach its banner, which gets units but no load action.
  AddAction(bInit->_onInitializedEvents, 0.f, [bi] {
    if (bi) bi->LoadAdAuto();
  });
  AddAction(bInit->_onInitializedEvents, 0.25f, [br] {
    if (br) br->LoadAdAuto();
  });

  eng::GameObject* c = Child(*root, "Network C");
  NetworkCManager* cManager = c->AddComponent<NetworkCManager>();

  eng::Ref<AdsLoading> n(notice);
  // One handler serves all three networks, so a request without an ad raises the same notice
  // whichever manager reports it.
  auto notify = [n] {
    if (n) n->OnAdNotAvailable();
  };
  adManager->_onAdNotAvailable.AddListener(notify);
  adManager->_onInstantAdLoading.AddListener([n] {
    if (n) n->DisplayWait();
  });
  adManager->_onInstantAdFinished.AddListener([n] {
    if (n) n->HideWait();
  });
  bManager->_onAdNotAvailable.AddListener(notify);
  cManager->_onAdNotAvailable.AddListener(notify);

  // The managers are registered at once: while a scene is being built their Awake
  // waits for the batch, and callers of Ensure need them now.
  AdManager::Main = adManager;
  NetworkBManager::Main = bManager;
  NetworkCManager::Main = cManager;
  AdScreen::Main = screens->GetComponent<AdScreen>();
  AdsLoading::Main = notice;
  // The facade last: it tells the fallback app-open network to leave foregrounding alone.
  AdsManager::Instance = Child(*root, "Ads Manager")->AddComponent<AdsManager>();
  root->SetActive(true);
}

}  // namespace golf
