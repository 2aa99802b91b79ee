// Ad networks B and C: B's rotation after a close and its resume guard for app-open
// ads, the not-available notice of an unready rewarded display; C's revenue reports
// (only for readable impressions, "currency" before "value"), its interstitial
// reload flag and its banner that stops retrying once it has loaded.
#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "platform/core/application.h"
#include "platform/sdk/network_c/network_c.h"
#include "services/ads/ad_revenue.h"
#include "services/ads/network_b_manager.h"
#include "services/ads/network_c_manager.h"

namespace golf::testing_ads {
namespace {

using NetworksTest = AdsTest;

// The display call passes false for its reload argument, yet closing the ad still requests a unit,
// and the rotation has moved on from b-1 to b-2.
TEST_F(NetworksTest, NetworkBLoadsTheNextUnitAfterAnInterstitialWhateverTheCallerAsked) {
  Fill("B", AdFormat::Interstitial, Filled("Meadow Mobile"));
  AdsSetup setup;
  setup.bInterstitial = {"b-1", "b-2"};
  Start(setup);
  NetworkBManager& b = *NetworkBManager::Main;
  ASSERT_TRUE(b.IsInterstitialAvailable(-1));
  int closed = 0;
  b.DisplayInterstitialAd(-1, false, [&closed] { ++closed; }, {}, {});
  Seconds(0.2f);
  ASSERT_NE(OnScreen(), nullptr);
  EXPECT_EQ(OnScreen()->unit, "b-1");
  Screen().Close();
  Seconds(0.3f);
  EXPECT_EQ(closed, 1);
  const auto loads = RequestsFor("B", AdFormat::Interstitial);
  ASSERT_GE(loads.size(), 2u);
  EXPECT_EQ(loads.back().unit, "b-2");
  EXPECT_FALSE(b.InterstitialAdActive);
}

// Nothing is filled for network B, so no rewarded ad can be ready. The notice is counted before
// time runs again, which means it must be raised inside the display call itself.
TEST_F(NetworksTest, NetworkBRewardedDisplayWithNothingReadyRaisesTheNotice) {
  Start();
  int notices = 0;
  NetworkBManager::Main->_onAdNotAvailable.AddListener([&notices] { ++notices; });
  NetworkBManager::Main->DisplayRewardedAd(-1, -1, true, {}, {}, {}, {});
  EXPECT_EQ(notices, 1);
  Seconds(0.2f);
  EXPECT_EQ(OnScreen(), nullptr);
}

TEST_F(NetworksTest, NetworkBAppOpenIsNotShownAgainOnAResumeWithinHalfASecond) {
  Fill("B", AdFormat::AppOpen, Filled("Dawn Ads"));
  BuildAdServices();
  // The order is set before time runs: network B comes first for app-open ads, and it is the only
  // one given a fill here.
  AdsManager::Instance->Appopen_Type = {AD_TYPE::NETWORK_B, AD_TYPE::NETWORK_A};
  Seconds(3.f);
  auto resume = [] {
    eng::Application::SetPaused(true);
    eng::Application::SetPaused(false);
  };
  resume();
  Seconds(0.1f);
  ASSERT_NE(OnScreen(), nullptr);
  EXPECT_EQ(OnScreen()->network, "B");
  Screen().Close();
  Seconds(0.1f);  // the next app-open ad loads meanwhile
  resume();
  Seconds(0.1f);
  EXPECT_EQ(OnScreen(), nullptr) << "a resume right after the close shows nothing";
  // This brings the next resume to 0.8 s after the close and 0.7 s after the ignored resume, past
  // the half-second guard either way.
  Seconds(0.6f);
  resume();
  Seconds(0.1f);
  EXPECT_NE(OnScreen(), nullptr);
}

// Impressions are raised directly on the SDK's event, so no ad has to be shown. One with no data
// and one without revenue must leave both the attribution reports and the analytics events empty,
// so the single entry found later can only come from the complete impression.
TEST_F(NetworksTest, NetworkCReportsOnlyReadableImpressionsWithCurrencyBeforeValue) {
  Start();
  ASSERT_TRUE(NetworkCManager::Main->_initialized);
  using eng::sdk::network_c::ImpressionData;
  auto& event = eng::sdk::network_c::NetworkC::OnImpressionDataReady();
  event.Invoke(std::nullopt);
  event.Invoke(ImpressionData{
      .adNetwork = "Cove", .instanceName = "inst", .instanceId = "7"});  // no revenue
  EXPECT_TRUE(attributionReports().empty());
  EXPECT_TRUE(adImpressionEvents().empty());

  event.Invoke(ImpressionData{.adUnit = "interstitial",
                              .adNetwork = "Cove",
                              .instanceName = "inst",
                              .instanceId = "7",
                              .revenue = 0.004});
  ASSERT_EQ(attributionReports().size(), 1u);
  EXPECT_EQ(attributionReports()[0].mediationPlatform, kNetworkCPlatform);
  // Revenue is given for one impression and ecpm for a thousand, so 0.004 becomes 4.0.
  EXPECT_NEAR(attributionReports()[0].ecpm, 4.0, 1e-9);
  ASSERT_EQ(adImpressionEvents().size(), 1u);
  // The parameters are compared as a sequence of keys, so swapping "currency" and "value" fails
  // the test even when both are present.
  std::vector<std::string> keys;
  for (const auto& [k, v] : adImpressionEvents()[0]) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name", "ad_format",
                                            "currency", "value"}));
}

// Network B puts "value" before "currency", the reverse of network C, so the two key lists cannot
// be merged into one shared expectation.
TEST_F(NetworksTest, NetworkBReportsRevenueInItsOwnParameterOrder) {
  Fill("B", AdFormat::Interstitial, Filled("Meadow Mobile", 0.002));
  Start();
  NetworkBManager::Main->DisplayInterstitialAd(-1, true, {}, {}, {});
  Seconds(0.2f);
  Screen().Close();
  ASSERT_FALSE(adImpressionEvents().empty());
  std::vector<std::string> keys;
  for (const auto& [k, v] : adImpressionEvents().back()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name", "ad_format",
                                            "value", "currency"}));
  ASSERT_FALSE(attributionReports().empty());
  EXPECT_EQ(attributionReports().back().adPlatform, "Meadow Mobile");
}

// The first pass shows with reload off and expects no new request after the close; the second
// shows with it on and expects exactly one.
TEST_F(NetworksTest, NetworkCInterstitialReloadsAfterItsCloseOnlyWhenAsked) {
  Fill("C", AdFormat::Interstitial, Filled("Cove"));
  Start();
  for (bool reload : {false, true}) {
    ASSERT_TRUE(network_c::Interstitial::Ready());
    const size_t before = RequestsFor("C", AdFormat::Interstitial).size();
    network_c::Interstitial::Show(reload, {}, {}, {}, {}, {}, {});
    Seconds(0.2f);
    Screen().Close();
    Seconds(0.2f);
    EXPECT_EQ(RequestsFor("C", AdFormat::Interstitial).size(), before + (reload ? 1 : 0)) << reload;
    // Without a reload nothing is ready after the close, so the ad is loaded by hand to satisfy
    // the Ready check that opens the second pass.
    if (!reload) network_c::Interstitial::Load();
    Seconds(0.2f);
  }
}

TEST_F(NetworksTest, NetworkCBannerStopsRetryingOnceItHasLoaded) {
  Start();
  network_c::Banner::Init();  // refused: retried with the back-off
  // The first request is refused and one retry follows about 2 s later, which gives two by 2.5 s.
  // The fill set next is then picked up by a later retry, within the 4.5 s that follow.
  Seconds(2.5f);
  EXPECT_EQ(RequestsFor("C", AdFormat::Banner).size(), 2u);
  Fill("C", AdFormat::Banner, Filled("Cove"));
  Seconds(4.5f);
  EXPECT_TRUE(network_c::Banner::loaded());
  // Removing the fill makes the next load fail again, this time after the banner has loaded once.
  // The 70 s run leaves time for a retry to show up, so a total of one extra request means that
  // none was made.
  fills->answers.erase({"C", AdFormat::Banner});
  const size_t before = RequestsFor("C", AdFormat::Banner).size();
  network_c::Banner::Load();  // fails: not retried
  Seconds(70.f, 1.f / 10.f);
  EXPECT_EQ(RequestsFor("C", AdFormat::Banner).size(), before + 1);
}

}  // namespace
}  // namespace golf::testing_ads
