// Ad network A's formats: the retry back-off on a set clock, the rotation through
// the units that take part in autoplay, the refusal of a rotation with none, and the
// app-open ad's preference for unit 0 with the banners out of its way.
#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "platform/core/application.h"
#include "services/ads/ad_manager.h"
#include "services/ads/network_a_formats.h"

namespace golf::testing_ads {
namespace {

using NetworkATest = AdsTest;

// With no fill set every load fails. The seven expected waits add up to 190 s, so 200 s leaves
// room for the eight tries that the loop indexes.
TEST_F(NetworkATest, FailedAutomaticLoadsBackOffTwoToSixtyFourSecondsAndASuccessResets) {
  AdsSetup setup;
  setup.aInterstitial = {"only-unit"};
  Start(setup, 0.5f);
  Seconds(200.f, 1.f / 20.f);
  const auto tries = RequestsFor("A", AdFormat::Interstitial);
  ASSERT_GE(tries.size(), 8u);
  const float expected[] = {2, 4, 8, 16, 32, 64, 64};
  for (size_t i = 0; i < 7; ++i)
    EXPECT_NEAR(tries[i + 1].at - tries[i].at, expected[i], 0.2f) << "retry " << i + 1;

  // The longest wait is 64 s, so 70 s is sure to include one more try, which now succeeds and
  // clears the request count.
  Fill("A", AdFormat::Interstitial, Filled("Finally"));
  Seconds(70.f, 1.f / 20.f);
  EXPECT_TRUE(AdManager::Main->IsInterstitialAvailable(-1));
  EXPECT_EQ(AdManager::Main->_interstitiallAd->_adRequestsSent, 0);
}

// Tries fall at about 0, 2 and 6 s, which makes the fourth due near 14 s. The connection is cut at
// about 7.5 s and stays away for 10 s, so that retry comes due offline: it is queued instead of
// sent, and the count returns to zero.
TEST_F(NetworkATest, RetryDueWithoutConnectionIsQueuedAndTheCountStartsAgain) {
  AdsSetup setup;
  setup.aInterstitial = {"only-unit"};
  Start(setup, 0.5f);
  Seconds(7.f, 1.f / 20.f);  // two failures: the next retry is due 8 s after the third try
  ASSERT_EQ(AdManager::Main->_interstitiallAd->_adRequestsSent, 3);
  eng::DeviceInfo::OverrideReachability(eng::NetworkReachability::NotReachable);
  Seconds(10.f, 1.f / 20.f);
  EXPECT_EQ(AdManager::Main->_interstitiallAd->_adRequestsSent, 0);
  EXPECT_GE(AdManager::Main->queuedRequests(), 1u);
  const size_t before = RequestsFor("A", AdFormat::Interstitial).size();
  eng::DeviceInfo::OverrideReachability(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
  Seconds(1.f, 1.f / 20.f);
  const auto tries = RequestsFor("A", AdFormat::Interstitial);
  ASSERT_GT(tries.size(), before) << "the queued retry runs when the connection is back";
  Seconds(3.f, 1.f / 20.f);
  const auto later = RequestsFor("A", AdFormat::Interstitial);
  ASSERT_GT(later.size(), tries.size());
  // The gap after the reconnected try shows that the count really restarted: it is 2 s again,
  // where an unbroken back-off would have waited 16 s.
  EXPECT_NEAR(later[tries.size()].at - tries.back().at, 2.f, 0.2f);
}

TEST_F(NetworkATest, RotationSkipsUnitsExcludedFromAutoplay) {
  AdsSetup setup;
  setup.aInterstitial = {"unit-1", "unit-2", "unit-3"};
  BuildAdServices(setup);
  // The exclusion is set between building the services and letting time run, so it is in place for
  // the first load. Nothing fills, so tries at about 0, 2, 6 and 14 s give the four requests
  // needed within 20 s.
  AdManager::Main->_interstitiallAd->units[1].ExcludeFromAutoplay = true;
  Seconds(20.f, 1.f / 20.f);
  std::vector<std::string> units;
  for (const auto& r : RequestsFor("A", AdFormat::Interstitial)) units.push_back(r.unit);
  ASSERT_GE(units.size(), 4u);
  units.resize(4);
  EXPECT_EQ(units, (std::vector<std::string>{"unit-1", "unit-3", "unit-1", "unit-3"}));
}

TEST_F(NetworkATest, AutomaticLoadFindingTheUnitLoadedOnlyMakesItCurrent) {
  Fill("A", AdFormat::Interstitial, Filled("Held"));
  AdsSetup setup;
  setup.aInterstitial = {"unit-1", "unit-2"};
  Start(setup);
  InterstitiallAd& format = *AdManager::Main->_interstitiallAd;
  ASSERT_TRUE(format.IsAdAvailable(0));
  // Points the rotation back at unit 0, which already holds an ad. LoadAuto then has nothing to
  // request and only records that unit as the last one used.
  format._adIDIndex = 0;
  const size_t before = RequestsFor("A", AdFormat::Interstitial).size();
  format.LoadAuto();
  Seconds(0.2f);
  EXPECT_EQ(RequestsFor("A", AdFormat::Interstitial).size(), before);
  EXPECT_EQ(format._lastAdIndex, 0);
}

TEST_F(NetworkATest, FormatWithEveryUnitExcludedIsRefusedAtStart) {
  eng::GameObject* go = eng::GameObject::Create("Interstitial");
  go->SetActive(false);
  auto* format = go->AddComponent<InterstitiallAd>();
  format->units = {{.AdUnitID = "x", .ExcludeFromAutoplay = true},
                   {.AdUnitID = "y", .ExcludeFromAutoplay = true}};
  // The units are listed while the object is inactive, because the refusal is expected as soon as
  // it is activated, before a frame has run.
  go->SetActive(true);
  EXPECT_TRUE(format->autoplayRefused());
  format->LoadAuto();
  Seconds(1.f);
  EXPECT_TRUE(requests.empty()) << "no automatic load, and no endless search for a unit";
}

TEST_F(NetworkATest, AppOpenPrefersUnitZeroAndMovesTheBannersOutOfItsWay) {
  Fill("A", AdFormat::AppOpen, Filled("Open Source"));
  Fill("A", AdFormat::Banner, Filled("Strip Co"));
  AdsSetup setup;
  setup.aAppOpen = {"open-0", "open-1", "open-2"};
  Start(setup);
  AdManager& a = *AdManager::Main;
  // Unit 2 is loaded by an explicit request, and both it and unit 0 must be ready. Otherwise
  // showing unit 0 when unit 2 was asked for would prove only that unit 2 was missing.
  a.LoadAppOpenAd(2, false);
  Seconds(0.5f);
  ASSERT_TRUE(a.IsAppOpenAvailable(2));
  ASSERT_TRUE(a.IsAppOpenAvailable(0));
  ASSERT_EQ(Screen().banners().size(), 1u);

  a.ShowAppopenAd(2, {}, {});
  Seconds(0.2f);
  ASSERT_NE(OnScreen(), nullptr);
  EXPECT_EQ(OnScreen()->unit, "open-0");
  EXPECT_TRUE(Screen().banners().empty()) << "banners hide while the app-open ad is up";
  Screen().Close();
  Seconds(0.2f);
  EXPECT_EQ(Screen().banners().size(), 1u);
}

TEST_F(NetworkATest, ReturningToTheForegroundShowsTheMainAppOpenAd) {
  Fill("A", AdFormat::AppOpen, Filled("Open Source"));
  Start();
  // A pause followed by a resume stands for the player leaving the game and coming back. No show
  // method is called, so the ad on screen comes from the resume alone.
  eng::Application::SetPaused(true);
  eng::Application::SetPaused(false);
  Seconds(0.2f);
  ASSERT_NE(OnScreen(), nullptr);
  EXPECT_EQ(OnScreen()->format, AdFormat::AppOpen);
  EXPECT_EQ(OnScreen()->network, "A");
  Screen().Close();
}

}  // namespace
}  // namespace golf::testing_ads
