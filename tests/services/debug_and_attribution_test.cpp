/*
 * Opens the debug console by both of its routes, at once and by a long press, and checks the ad
 * revenue reports that reach the test server. The console tests depend on the global
 * development-build flag, which they switch on before building the corner and switch back off at
 * the end so it does not leak into later tests.
 */
#include <gtest/gtest.h>

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/input/pointer_event.h"
#include "services/device/attribution_manager.h"
#include "services/device/debug_manager.h"
#include "services/services_fixture.h"

namespace golf {
namespace {

using nlohmann::json;
using testing_support::ServicesTest;

// The object is inactive while the fields are filled in, so the component already has its test
// mode and 0.5 s hold when it becomes active.
DebugManager& Debug(bool testMode) {
  auto* go = eng::GameObject::Create("Debug Corner");
  go->SetActive(false);
  auto* d = go->AddComponent<DebugManager>();
  d->_testMode = testMode;
  d->_holdDuration = 0.5f;
  go->SetActive(true);
  return *d;
}

// Ten frames must stay under the 0.5 s hold and 40 must reach it, so the counts fit frame lengths
// between 0.0125 s and 0.05 s.
void Hold(ServicesTest& t, DebugManager& d, int frames) {
  eng::PointerEventData e;
  d.OnUiPointerDown(e);
  t.Frames(frames);
  d.OnUiPointerUp(e);
}

TEST_F(ServicesTest, TheConsoleOpensAtOnceInADevelopmentBuild) {
  eng::Application::SetDevelopmentBuild(true);
  DebugManager& d = Debug(false);
  EXPECT_TRUE(d._isDebugging);
  Frames(1);
  EXPECT_TRUE(eng::GameObject::Find("Debug Console Canvas"));
  eng::Application::SetDevelopmentBuild(false);
}

TEST_F(ServicesTest, ALongPressOpensTheConsoleOnlyInADevelopmentBuild) {
  DebugManager& release = Debug(false);
  Hold(*this, release, 60);
  EXPECT_FALSE(release._isDebugging) << "a shipped game never opens the console";
  eng::Destroy(&release.gameObject());

  eng::Application::SetDevelopmentBuild(true);
  DebugManager& tester = Debug(true);
  EXPECT_FALSE(tester._isDebugging);
  Hold(*this, tester, 10);  // too short
  EXPECT_FALSE(tester._isDebugging);
  Hold(*this, tester, 40);
  EXPECT_TRUE(tester._isDebugging);
  eng::Application::SetDevelopmentBuild(false);
}

TEST_F(ServicesTest, AdRevenueReportsCarryTheNetworksValues) {
  StartServer();
  AttributionManager::ReportRewarded({.valueMicros = 14200},
                                     {.adUnitId = "rewarded-unit", .adSourceName = "Harbor Media"});
  AttributionManager::ReportNetworkB(
      {.networkName = "Copper Exchange", .networkPlacement = "home", .revenue = 0.002});
  ASSERT_TRUE(FramesUntil([&] { return server->Received("ad_revenue").size() == 2; }));
  auto reports = server->Received("ad_revenue");
  // Arrival order is not relied on: sorting by descending adId puts "rewarded-unit" first, so
  // index 0 is network A's report.
  std::sort(reports.begin(), reports.end(),
            [](const json& a, const json& b) { return a["adId"] > b["adId"]; });
  const json& a = reports[0];
  EXPECT_EQ(a["adPlatform"], "Harbor Media");
  EXPECT_EQ(a["mediationPlatform"], AttributionManager::kNetworkA);
  EXPECT_EQ(a["adId"], "rewarded-unit");
  // 14200 micros is 0.0142 for one impression, and a thousand of those make 14.2.
  EXPECT_DOUBLE_EQ(a["ecpm"].get<double>(), 14.2);
  EXPECT_DOUBLE_EQ(a["custom"]["custom_ad_impression"].get<double>(), 0.0142);
  EXPECT_EQ(a["currency"], "USD");
  EXPECT_EQ(a["adType"], 0);
  EXPECT_EQ(a["rendered"], true);
  const json& b = reports[1];
  EXPECT_EQ(b["mediationPlatform"], AttributionManager::kNetworkB);
  EXPECT_DOUBLE_EQ(b["ecpm"].get<double>(), 2.0);
}

}  // namespace
}  // namespace golf
