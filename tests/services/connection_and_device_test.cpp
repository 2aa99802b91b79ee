/*
 * Checks how the game follows the device and the services server: connection state, session
 * events, memory-based quality, the review prompt and timed rewards. A test sets what the device
 * reports, creates the component and runs frames until the expected state or log entry appears,
 * because server answers arrive over several frames. Events are read back from
 * RemoteConfigManager, which logs what the other components send. Several components are shared
 * instances obtained through Ensure, so a test that needs a second start destroys the object and
 * also resets the static instance.
 */
#include <gtest/gtest.h>

#include "persistence/coins_save_system.h"
#include "persistence/save_keys.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/game_object.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/device/device_info.h"
#include "platform/render/quality_settings.h"
#include "platform/sdk/timed_rewards/timed_rewards.h"
#include "platform/ui/text.h"
#include "services/device/custom_quality_settings.h"
#include "services/device/in_app_review_manager.h"
#include "services/device/integration_timed_rewards.h"
#include "services/device/render_pipeline_settings.h"
#include "services/remote_config/connection_detector.h"
#include "services/remote_config/remote_config_manager.h"
#include "services/services_fixture.h"

namespace golf {
namespace {

using eng::NetworkReachability;
using nlohmann::json;
using testing_support::ServicesTest;

// Sets only what the device reports. ConnectionDetector still has to get an answer from the server
// before it counts as available, so going online takes frames.
void Connection(bool on) {
  eng::DeviceInfo::OverrideReachability(on ? NetworkReachability::ReachableViaLocalAreaNetwork
                                           : NetworkReachability::NotReachable);
}

class ConnectionTest : public ServicesTest {
 protected:
  // The delay is the time between test requests. The default of 10 seconds keeps a second request
  // out of the short tests, so a count of exactly 1 holds.
  ConnectionDetector& Detector(float delay = 10.f) {
    auto* go = eng::GameObject::Create("Connection Detector");
    auto* c = go->AddComponent<ConnectionDetector>();
    c->_networkCheckDelay = delay;
    return *c;
  }
};

TEST_F(ConnectionTest, OfflineSendsNothingOnlineTestsAndOffDropsInTheNextFrame) {
  StartServer();
  Connection(false);
  ConnectionDetector& d = Detector();
  Frames(30);
  EXPECT_FALSE(d.Available());
  EXPECT_EQ(d.requestsSent(), 0);

  Connection(true);
  ASSERT_TRUE(FramesUntil([&] { return d.Available(); }));
  EXPECT_EQ(d.requestsSent(), 1);

  Connection(false);
  // Going offline needs no request: one frame is enough for the detector to follow the device's
  // report, unlike the wait for going online.
  Frames(1);
  EXPECT_FALSE(d.Available());
}

TEST_F(ConnectionTest, AFailingTestRequestSaysWhy) {
  // The server is running but answers the ping with 503. An HTTP error must count as no
  // connection, and its status must reach the log.
  StartServer(json{{"answers", {{"ping", {{"mode", "fail"}, {"status", 503}}}}}});
  Connection(true);
  ConnectionDetector& d = Detector();
  ASSERT_TRUE(FramesUntil([&] { return LogContains("Web Request Failed : HTTP 503"); }));
  EXPECT_FALSE(d.Available());
}

TEST_F(ConnectionTest, NoServerMeansNoNetwork) {
  eng::sdk::ServicesEndpoint::Set("");
  Connection(true);
  EXPECT_FALSE(ConnectionDetector::InternetReachable());
  ConnectionDetector& d = Detector();
  Frames(30);
  EXPECT_EQ(d.requestsSent(), 0);
}

TEST_F(ConnectionTest, TheRetestCountsRealTimeSoAPausedGameKeepsChecking) {
  StartServer();
  Connection(true);
  ConnectionDetector& d = Detector(0.5f);
  ASSERT_TRUE(FramesUntil([&] { return d.Available(); }));
  // Scaled time stands still from here, so with a delay of 0.5 seconds a third request can come
  // only if the detector counts unscaled time. The scale is a static shared by the whole process
  // and is set back afterwards.
  eng::Time::timeScale = 0;
  ASSERT_TRUE(FramesUntil([&] { return d.requestsSent() >= 3; }));
  eng::Time::timeScale = 1;
}

// The session events of the two example runs: one starting online, one offline.
class SessionEventsTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    StartServer();
    rc_ = &RemoteConfigManager::Ensure();
    detector_ = &ConnectionDetector::Ensure();
    // With so long a delay the detector does not retest on its own timer, so the changes in these
    // tests come from Switch.
    detector_->_networkCheckDelay = 1000.f;
  }
  std::vector<std::string> SessionEvents() const {
    std::vector<std::string> out;
    // Keeps only names containing "Session" or "Went", with case counting, so others such as
    // "first_open_custom" don't disturb the exact lists below.
    for (const auto& e : rc_->loggedEvents())
      if (e.find("Session") != std::string::npos || e.find("Went") != std::string::npos)
        out.push_back(e);
    return out;
  }
  void Switch(bool on) {
    Connection(on);
    // ASSERT in a helper returns from the helper only, so the calling test goes on after a failure
    // here. The two frames that follow give the listeners time to log the change.
    ASSERT_TRUE(FramesUntil([&] { return detector_->Available() == on; }));
    Frames(2);
  }
  RemoteConfigManager* rc_ = nullptr;
  ConnectionDetector* detector_ = nullptr;
};

TEST_F(SessionEventsTest, ARunThatStartsOnline) {
  // The device's state is set before CustomQualitySettings exists, because the state at the start
  // decides which pair of events the whole run uses.
  Connection(true);
  auto& q = CustomQualitySettings::Ensure();
  q._sessionEventDelay = 0.1f;
  // The first session event has to be logged before any switch, or the run could be taken as
  // having started in the other state.
  ASSERT_TRUE(FramesUntil([&] { return !SessionEvents().empty(); }));
  Switch(false);
  Switch(true);
  Switch(false);
  // The first entry comes from the start and one more from each switch, so three switches give
  // four. Coming back online logs "Online_Session" again, not a "Went" event.
  EXPECT_EQ(SessionEvents(),
            (std::vector<std::string>{"Online_Session", "Started_Online_Went_Offline",
                                      "Online_Session", "Started_Online_Went_Offline"}));
}

TEST_F(SessionEventsTest, ARunThatStartsOfflineAndGoesOnlineTwice) {
  Connection(false);
  auto& q = CustomQualitySettings::Ensure();
  q._sessionEventDelay = 0.1f;
  ASSERT_TRUE(FramesUntil([&] { return !SessionEvents().empty(); }));
  Switch(true);
  Switch(false);
  Switch(true);
  EXPECT_EQ(SessionEvents(),
            (std::vector<std::string>{"Offline_Session", "Started_Offline_Went_Online",
                                      "Offline_Session", "Started_Offline_Went_Online"}));
}

TEST_F(ServicesTest, TextureQualityFollowsDeviceMemory) {
  // The pairs sit on both sides of each boundary: below 1200 MB gives 3, from 1200 to 2499 gives
  // 2, and above 2500 gives 1. At exactly 2500 nothing is set, so the 0 written before each pass
  // remains.
  const std::vector<std::pair<int, int>> cases = {{1000, 3}, {1199, 3}, {1200, 2}, {2499, 2},
                                                  {2500, 0}, {2501, 1}, {8000, 1}};
  for (const auto& [memory, limit] : cases) {
    SCOPED_TRACE(memory);
    eng::QualitySettings::SetGlobalTextureLimit(0);  // exactly 2500 MB leaves it so
    eng::DeviceInfo::OverrideMemory(memory);
    auto* go = eng::GameObject::Create("Quality");
    go->AddComponent<CustomQualitySettings>();
    EXPECT_EQ(eng::QualitySettings::globalTextureLimit(), limit);
    EXPECT_EQ(eng::QualitySettings::pixelLightCount(), 0);
    eng::DestroyImmediate(go);
    // The static instance outlives the destroyed object, so it is cleared to let the next pass
    // begin with none.
    CustomQualitySettings::instance.reset();
  }
}

TEST_F(ServicesTest, FirstOpenOnceAndTheDeviceEvents) {
  eng::DeviceInfo::OverrideMemory(3072);
  eng::Screen::width = 1080;
  eng::Screen::height = 1920;
  auto& rc = RemoteConfigManager::Ensure();
  auto& q = CustomQualitySettings::Ensure();
  q.DeviceEvents();
  // The whole list is compared, so order counts and an extra event fails the test. The memory and
  // the screen size are built into the names from the values set above.
  EXPECT_EQ(rc.loggedEvents(), (std::vector<std::string>{"first_open_custom", "device_memory_3072",
                                                         "device_screen_resolution_1080x1920"}));
  eng::DestroyImmediate(&q.gameObject());
  CustomQualitySettings::instance.reset();
  CustomQualitySettings::Ensure();  // a later run: "FirstSession" is stored
  EXPECT_EQ(std::count(rc.loggedEvents().begin(), rc.loggedEvents().end(), "first_open_custom"), 1);
}

TEST_F(ServicesTest, TheAdNoticeSaysWhyAndGoesAway) {
  eng::sdk::ServicesEndpoint::Set("");
  auto& q = CustomQualitySettings::Ensure();
  q.OnAdNotAvailable();
  Frames(1);
  auto* text = eng::GameObject::Find("Ads Notice/Panel/Text");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->GetComponent<eng::Text>()->text, "No Internet! :(");
  Frames(80);  // 1.25 s
  EXPECT_FALSE(eng::GameObject::Find("Ads Notice"));
}

TEST_F(ServicesTest, AReviewIsShownOnceAndAnErrorLetsTheNextWinTryAgain) {
  // The request for a review goes through but its launch fails with error 5. The failure must not
  // be saved as a finished review, or the second ShowReview below would do nothing.
  StartServer(json{{"review", {{"launchError", 5}}}});
  auto& review = InAppReviewManager::Ensure();
  review.ShowReview();
  ASSERT_TRUE(FramesUntil([&] { return !review.reviewing(); }));
  EXPECT_TRUE(LogContains("2: In App Review Error: 5"));
  EXPECT_FALSE(InAppReviewManager::InAppReviewed());

  // The old server goes first, taking its launchError setting with it. The new one starts with
  // nothing received, so the two requests counted below belong to the second try alone.
  server.reset();
  StartServer();
  auto& rc = RemoteConfigManager::Ensure();
  review.ShowReview();
  ASSERT_TRUE(FramesUntil([&] { return !review.reviewing(); }));
  EXPECT_TRUE(InAppReviewManager::InAppReviewed());
  EXPECT_EQ(rc.loggedEvents().back(), "In_App_Review_Showed");
  EXPECT_EQ(server->Received("review").size(), 2u);  // request and launch

  review.ShowReview();  // after a successful review: nothing
  // Checked before any frame runs: the call must return without starting anything. The frames
  // after it make sure that no request follows later.
  EXPECT_FALSE(review.reviewing());
  Frames(5);
  EXPECT_EQ(server->Received("review").size(), 2u);
}

TEST_F(ServicesTest, TimedRewardClaimsAddToTheTotalAndPayTheCoins) {
  StartServer(json{{"timedRewards",
                    {{{"unit", "coins"}, {"amount", 50}, {"intervalSeconds", 60}},
                     {{"unit", "coins"}, {"amount", 20}, {"intervalSeconds", 60}}}}});
  auto* go = eng::GameObject::Create("Timed Rewards");
  go->AddComponent<IntegrationTimedRewards>();
  auto& rewards = eng::sdk::TimedRewards::Instance();
  bool refreshed = false;
  rewards.Refresh([&](bool ok) { refreshed = ok; });
  // The claims refer to rewards by index, so the list must have arrived from the server first.
  ASSERT_TRUE(FramesUntil([&] { return refreshed; }));
  const int before = SaveKeys::MyRewardKey.Get();
  const int coinsBefore = CoinsSaveSystem::LoadCoins();
  int claimed = 0;
  // Both claims are sent before either answer is awaited, and each success adds 1 to claimed. The
  // totals must then grow by 50 + 20 = 70, so neither answer may overwrite the other's sum.
  rewards.Claim(0, [&](bool ok) { claimed += ok; });
  rewards.Claim(1, [&](bool ok) { claimed += ok; });
  ASSERT_TRUE(FramesUntil([&] { return claimed == 2; }));
  EXPECT_EQ(SaveKeys::MyRewardKey.Get(), before + 70);
  EXPECT_EQ(CoinsSaveSystem::LoadCoins(), coinsBefore + 70);
  // Claimed rewards wait for their interval.
  EXPECT_FALSE(rewards.CanClaim(0));
  EXPECT_GT(rewards.SecondsUntilClaim(0), 0);
}

}  // namespace
}  // namespace golf

namespace golf {
namespace {

TEST_F(ServicesTest, RenderSettingsAndViewDistanceFollowDeviceMemory) {
  // The boundary belongs to the lower side: 3500 MB still gives a far clip of 1500 and the 512
  // shadow map, while 3501 gives 3500 and 4096.
  for (const auto& [memory, farClip, shadowMap] :
       std::vector<std::tuple<int, float, int>>{{3500, 1500.f, 512}, {3501, 3500.f, 4096}}) {
    SCOPED_TRACE(memory);
    eng::DeviceInfo::OverrideMemory(memory);
    auto* rig = eng::GameObject::Create("Camera Rig");
    auto* cam = rig->AddComponent<eng::VirtualCamera>();
    auto* settings =
        eng::GameObject::Create("Render Pipeline")->AddComponent<RenderPipelineSettings>();
    settings->CameraRigSettings = rig;
    eng::QualityProfile low, high;
    low.shadowMapSize = 512;
    high.shadowMapSize = 4096;
    settings->defaultRenderPipelineAsset = low;
    settings->overrideRenderPipelineAsset = high;
    // The settings are applied by the time the first frame has run, so the rig and both profiles
    // have to be assigned before it.
    Frames(1);
    EXPECT_FLOAT_EQ(cam->farClipPlane, farClip);
    EXPECT_EQ(eng::QualitySettings::profile().shadowMapSize, shadowMap);
    eng::DestroyImmediate(rig);
    eng::DestroyImmediate(&settings->gameObject());
  }
}

}  // namespace
}  // namespace golf
