// The start-up gate against the real services server: it shows the first app-open
// ad when the server is up, and ends within its bounds when the ad never comes or
// the server is not there at all.
#include <gtest/gtest.h>

#include "platform/core/time.h"
#include "services/ads/ad_screen.h"
#include "services/ads/ads_manager.h"
#include "services/ads/ads_setup.h"
#include "services/remote_config/connection_detector.h"
#include "services/remote_config/remote_config_manager.h"
#include "services_fixture.h"

namespace golf {
namespace {

class StartupGateTest : public testing_support::ServicesTest {
 protected:
  // Starts the run's services and the gate; returns the facade.
  AdsManager& StartGate() {
    RemoteConfigManager::Ensure();
    ConnectionDetector::Ensure();
    BuildAdServices();
    AdsManager& ads = *AdsManager::Instance;
    ads.startupTimeout = 4.f;
    ads.remoteConfigWaitLimit = 6.f;
    ads.StartAdLoadingGate();
    return ads;
  }
  bool AppOpenOnScreen() const {
    return AdScreen::Main && AdScreen::Main->showing() &&
           AdScreen::Main->showing()->format == eng::sdk::AdFormat::AppOpen;
  }
};

TEST_F(StartupGateTest, ServerUpShowsTheAppOpenAdThenEnds) {
  StartServer({{"consent", {{"required", false}}}});
  AdsManager& ads = StartGate();
  bool sawAppOpen = false;
  ASSERT_TRUE(FramesUntil([&] {
    if (AppOpenOnScreen()) {
      sawAppOpen = true;
      AdScreen::Main->Close();
    }
    return ads.adLoadingFinished();
  }));
  EXPECT_TRUE(sawAppOpen);
  EXPECT_LT(eng::Time::realtimeSinceStartup, ads.startupTimeout + 3.f);
}

TEST_F(StartupGateTest, AppOpenAdThatNeverComesEndsTheGateAtItsTimeOut) {
  StartServer({{"consent", {{"required", false}}},
               {"ads", {{"A", {{"app_open", {{"filled", false}, {"reason", "no inventory"}}}}}}}});
  AdsManager& ads = StartGate();
  float dataAt = -1;
  ASSERT_TRUE(FramesUntil([&] {
    if (dataAt < 0 && RemoteConfigManager::Main->dataLoaded())
      dataAt = eng::Time::realtimeSinceStartup;
    return ads.adLoadingFinished() || AppOpenOnScreen();
  }));
  EXPECT_FALSE(AppOpenOnScreen());
  EXPECT_TRUE(ads.timeFinished);
  // The time-out (4 s) and the two 1-second waits after it, counted from the remote data.
  ASSERT_GE(dataAt, 0.f);
  EXPECT_NEAR(eng::Time::realtimeSinceStartup - dataAt, 4.f + 2.f, 0.2f);
}

TEST_F(StartupGateTest, NoServerEndsAfterThreeShortWaits) {
  AdsManager& ads = StartGate();
  ASSERT_TRUE(FramesUntil([&] { return ads.adLoadingFinished(); }));
  EXPECT_FALSE(AppOpenOnScreen());
  EXPECT_LT(eng::Time::realtimeSinceStartup, 3.f + 1.f);
}

}  // namespace
}  // namespace golf
