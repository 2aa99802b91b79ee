/*
 * Follows the remote config manager through its start-up chain, checking what the game reads and
 * which analytics events get out at each stage. The chain checks the analytics service and then
 * fetches the values, while the tests run frames until a state flag turns true. Those flags
 * differ: a failed fetch still leaves the manager initialised on its in-app defaults, whereas a
 * failed analytics check does not. Events logged too early wait in an offline queue, but early
 * screen views are dropped. Server answers and replaced defaults have to be in place before the
 * chain reaches them.
 */
#include "services/remote_config/remote_config_manager.h"

#include <gtest/gtest.h>

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/sdk/analytics/analytics.h"
#include "services/remote_config/event_logger.h"
#include "services/services_fixture.h"

namespace golf {
namespace {

using nlohmann::json;
using services::Answer;
using testing_support::ServicesTest;

class RemoteConfigTest : public ServicesTest {
 protected:
  // The timeout, in seconds, is set after the component is added but before a frame runs. Tests
  // use the same gap to replace the defaults or log early events.
  RemoteConfigManager& Manager(float timeout = 2.f) {
    auto* go = eng::GameObject::Create("Remote Config Manager");
    auto* rc = go->AddComponent<RemoteConfigManager>();
    rc->_requestTimeout = timeout;
    return *rc;
  }
  // Wraps the entries in the layout the test server reads its remote values from; each entry
  // carries its type beside its value.
  static json Values(json values) { return json{{"remoteConfig", {{"values", values}}}}; }
};

TEST_F(RemoteConfigTest, EventsBeforeTheChainArriveInOrderAndLaterOnesGoStraightOut) {
  StartServer();
  // The one-second delay holds the chain open, so events can be logged both before the first frame
  // and while the check is still pending.
  server->SetAnswer("analytics.status", {.delayMs = 1000});
  RemoteConfigManager& rc = Manager();
  rc.LogEvent("first_open_custom");
  rc.LogEvent("level_1_started");
  Frames(1);
  rc.LogEvent("level_1_win");
  EXPECT_FALSE(rc.Initialized());
  EXPECT_EQ(rc.offlineEvents().size(), 3u);

  ASSERT_TRUE(FramesUntil([&] { return rc.Initialized(); }));
  EXPECT_TRUE(rc.offlineEvents().empty());
  rc.LogEvent("level_2_started");
  ASSERT_TRUE(eng::sdk::Analytics::WaitUntilSent(5));
  // The queue has to be flushed before later events are sent: the three early ones arrive in the
  // order they were logged, ahead of level_2_started.
  EXPECT_EQ(ServerEventNames(), (std::vector<std::string>{"first_open_custom", "level_1_started",
                                                          "level_1_win", "level_2_started"}));
}

TEST_F(RemoteConfigTest, ARemoteSwitchChangesWhatTheGameReads) {
  StartServer(Values({{"LevelWinAd", {{"type", "Bool"}, {"value", false}}},
                      {"LevelWinAdExclude", {{"type", "String"}, {"value", " 4, 7"}}},
                      {"Extra", {{"type", "Long"}, {"value", 12}}}}));
  RemoteConfigManager& rc = Manager();
  // Before the chain: the in-app defaults, and the Try forms say not yet.
  EXPECT_TRUE(rc.GetBool("LevelWinAd"));
  // Starts as true so that the check below shows TryGetBool overwriting its output with false even
  // when it reports failure.
  bool b = true;
  EXPECT_FALSE(rc.TryGetBool("LevelWinAd", b));
  EXPECT_FALSE(b);
  EXPECT_TRUE(
      LogContains("Could not fetch Value for LevelWinAd, Remote Config not yet initialized."));

  ASSERT_TRUE(FramesUntil([&] { return rc.dataLoaded(); }));
  EXPECT_FALSE(rc.GetBool("LevelWinAd"));
  // The leading space survives, so string values reach the game untrimmed and a reader of this
  // list has to cope with spaces.
  EXPECT_EQ(rc.GetString("LevelWinAdExclude"), " 4, 7");
  EXPECT_EQ(rc.GetLong("Extra"), 12);
  EXPECT_TRUE(rc.TryGetBool("LevelWinAd", b));
  EXPECT_FALSE(b);
  EXPECT_TRUE(LogContains("Remote data loaded and ready (last fetch time 20"));
}

TEST_F(RemoteConfigTest, AFailingServerLeavesTheDefaultsAndSaysWhy) {
  struct Case {
    const char* name;
    std::string endpoint;
    Answer answer;
    const char* logged;
    bool initialized;
  };
  const std::vector<Case> cases = {
      {"500 on the values",
       "config",
       {.mode = Answer::Mode::Fail, .status = 500},
       "HTTP 500",
       true},
      {"garbage values", "config", {.mode = Answer::Mode::Malformed}, "not JSON", true},
      {"values too slow", "config", {.delayMs = 900}, "timed out", true},
      {"analytics check fails",
       "analytics.status",
       {.mode = Answer::Mode::Fail, .status = 503},
       "Could not resolve all analytics dependencies",
       false},
  };
  // The server offers false where the in-app default is true, so a true reading later proves that
  // no fetched value was applied.
  StartServer(Values({{"LevelWinAd", {{"type", "Bool"}, {"value", false}}}}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Log::ClearRecent();
    // Both endpoints go back to normal answers first, since the previous case's failure would
    // otherwise still be set and hide the one under test.
    server->SetAnswer("config", {});
    server->SetAnswer("analytics.status", {});
    server->SetAnswer(c.endpoint, c.answer);
    // The 0.4 s timeout is shorter than the 900 ms delay of the slow case, which therefore has to
    // time out.
    RemoteConfigManager& rc = Manager(0.4f);
    long framesBefore = 0;
    // The comma expression counts a poll and then tests the flag. A chain that blocked the main
    // thread would be finished by the first poll, so a count above one shows that frames kept
    // running.
    ASSERT_TRUE(FramesUntil([&] { return ++framesBefore, rc.chainFinished(); }));
    EXPECT_GT(framesBefore, 1) << "the main thread went on while the chain waited";
    EXPECT_FALSE(rc.dataLoaded());
    EXPECT_EQ(rc.Initialized(), c.initialized);
    EXPECT_TRUE(rc.GetBool("LevelWinAd")) << "the in-app default stays";
    EXPECT_TRUE(LogContains(c.logged));
    // The old manager must be gone before the next case, because a new one destroys itself while
    // another is alive. The extra frame lets the destruction take effect.
    eng::Destroy(&rc.gameObject());
    Frames(1);
  }
}

TEST_F(RemoteConfigTest, NoServerAtAllIsAPhoneWithoutConnection) {
  eng::sdk::ServicesEndpoint::Set("");
  RemoteConfigManager& rc = Manager();
  rc.LogEvent("level_1_started");
  ASSERT_TRUE(FramesUntil([&] { return rc.chainFinished(); }));
  EXPECT_FALSE(rc.Initialized());
  // A finished chain does not empty the queue by itself: without initialisation the event is kept,
  // not lost.
  EXPECT_EQ(rc.offlineEvents(), std::vector<std::string>{"level_1_started"});
  EXPECT_TRUE(LogContains("no services server"));
}

// Here an address is configured but the connection fails, so the analytics check reports
// "unavailable" instead of the missing server of the test above.
TEST_F(RemoteConfigTest, AServerThatIsDownLeavesTheDefaultsAndSaysWhy) {
  eng::sdk::ServicesEndpoint::Set("http://127.0.0.1:1");  // nothing listens there
  RemoteConfigManager& rc = Manager(1.f);
  rc.LogEvent("level_1_started");
  ASSERT_TRUE(FramesUntil([&] { return rc.chainFinished(); }));
  EXPECT_FALSE(rc.Initialized());
  EXPECT_FALSE(rc.dataLoaded());
  EXPECT_TRUE(rc.GetBool("LevelWinAd"));
  EXPECT_EQ(rc.offlineEvents(), std::vector<std::string>{"level_1_started"});
  EXPECT_TRUE(LogContains("Could not resolve all analytics dependencies: unavailable ("));
}

// One event is logged before the chain finishes and one after, to cover both the queueing path and
// the direct one.
TEST_F(RemoteConfigTest, ADevelopmentBuildSendsAndQueuesNothing) {
  StartServer();
  eng::Application::SetDevelopmentBuild(true);
  RemoteConfigManager& rc = Manager();
  rc.LogEvent("before");
  ASSERT_TRUE(FramesUntil([&] { return rc.chainFinished(); }));
  rc.LogEvent("after");
  rc.SetScreen("Menu");
  EXPECT_TRUE(rc.offlineEvents().empty());
  // Waits for pending sends first, so that the empty list means nothing was sent and not merely
  // that nothing had arrived yet.
  EXPECT_TRUE(eng::sdk::Analytics::WaitUntilSent(2));
  EXPECT_TRUE(ServerEventNames().empty());
  eng::Application::SetDevelopmentBuild(false);
}

TEST_F(RemoteConfigTest, ScreenViewsAreDroppedBeforeInitialisationAndSentAfter) {
  StartServer();
  RemoteConfigManager& rc = Manager();
  rc.SetScreen("Start");
  EXPECT_TRUE(LogContains("Cannot set the screen yet"));
  EXPECT_TRUE(rc.offlineEvents().empty());
  ASSERT_TRUE(FramesUntil([&] { return rc.Initialized(); }));
  rc.SetScreen("Menu");
  ASSERT_TRUE(eng::sdk::Analytics::WaitUntilSent(5));
  const auto received = server->Received("events");
  // Exactly one event shows that the early "Start" view was not held back and sent late, as a
  // queued event would have been.
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0]["name"], "screen_view");
  EXPECT_EQ(received[0]["params"]["screen_name"], "Menu");
}

TEST_F(RemoteConfigTest, DefaultsInstallEntryByEntry) {
  using V = RemoteConfigManager::ValueType;
  // The values endpoint is made to fail so that the readings below can come only from the
  // defaults.
  StartServer(json{{"answers", {{"config", {{"mode", "fail"}}}}}});
  RemoteConfigManager& rc = Manager();
  // Replaces the whole default list before a frame runs. It mixes good entries with a blank
  // number, text that is not a number and a repeated key, to show that a bad entry does not stop
  // those after it.
  rc._defaultValues = {
      {"Flag", "True", V::Bool}, {"Spaces", "   ", V::Long},   {"Broken", "abc", V::Long},
      {"Count", "42", V::Long},  {"Ratio", "0.25", V::Double}, {"Empty", "", V::String},
      {"Count", "7", V::Long},   {"List", "a;;b", V::String},  {"One", "x", V::String},
  };
  ASSERT_TRUE(FramesUntil([&] { return rc.chainFinished(); }));
  ASSERT_TRUE(rc.defaultsInstalled());
  EXPECT_TRUE(rc.GetBool("Flag"));
  EXPECT_EQ(rc.GetLong("Count"), 42) << "a key given twice keeps its first entry";
  EXPECT_DOUBLE_EQ(rc.GetDouble("Ratio"), 0.25);
  EXPECT_TRUE(LogContains("Remote Config Default Value for Spaces is Empty"));
  // One bad entry is left out; every other still installs.
  EXPECT_TRUE(LogContains("Remote Config Default Value for Broken ('abc') does not convert"));
  // The rejected entry was never installed, so its key reads as zero like a missing one.
  EXPECT_EQ(rc.GetLong("Broken"), 0);
  // The text is split at each semicolon and empty pieces are kept, so "a;;b" gives three strings.
  EXPECT_EQ(rc.GetStrings("List"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(rc.GetStrings("One"), std::vector<std::string>{"x"});
  // Pieces that are not numbers become zero instead of being skipped, so the result keeps one
  // element for each piece.
  EXPECT_EQ(rc.GetLongs("List"), (std::vector<int64_t>{0, 0, 0}));
  std::string text = "stale";
  EXPECT_TRUE(rc.TryGetString("Empty", text));
  EXPECT_EQ(text, "");
}

TEST_F(RemoteConfigTest, TheOfflineQueueIsBoundedDroppingTheOldest) {
  eng::sdk::ServicesEndpoint::Set("");
  RemoteConfigManager& rc = Manager();
  // Five events more than the queue holds: numbers 0 to 4 are pushed out, event_5 becomes the
  // oldest one left and event_4 is the last drop logged.
  const size_t n = RemoteConfigManager::kMaxOfflineEvents + 5;
  for (size_t i = 0; i < n; ++i) rc.LogEvent("event_" + std::to_string(i));
  const auto queued = rc.offlineEvents();
  ASSERT_EQ(queued.size(), RemoteConfigManager::kMaxOfflineEvents);
  EXPECT_EQ(queued.front(), "event_5");
  EXPECT_EQ(queued.back(), "event_" + std::to_string(n - 1));
  EXPECT_TRUE(LogContains("offline event queue full: dropping the oldest, event_4"));
}

TEST_F(RemoteConfigTest, ASecondManagerDestroysItself) {
  RemoteConfigManager& first = Manager();
  auto* second = eng::GameObject::Create("Copy");
  second->AddComponent<RemoteConfigManager>();
  // The newcomer's whole object goes, not just its component, and it takes a frame to disappear;
  // Main keeps pointing at the first manager throughout.
  Frames(1);
  EXPECT_EQ(RemoteConfigManager::Main.get(), &first);
  EXPECT_FALSE(eng::GameObject::Find("Copy"));
}

TEST_F(RemoteConfigTest, ServicesHandlerForwardsOnceForEachConnect) {
  eng::sdk::ServicesEndpoint::Set("");
  RemoteConfigManager& rc = Manager();
  auto* button = eng::GameObject::Create("Play Button");
  auto* handler = button->AddComponent<ServicesHandler>();
  // One Connect allows one forwarded event and also supplies the button's name for the log. The
  // first LogEvent uses it up, so the second is refused with a message and never reaches the
  // manager.
  handler->Connect(button);
  handler->LogEvent("play_clicked");
  handler->LogEvent("play_clicked");
  EXPECT_EQ(rc.loggedEvents(), std::vector<std::string>{"play_clicked"});
  EXPECT_TRUE(LogContains("Log event play_clicked from Play Button"));
  EXPECT_TRUE(
      LogContains("ServicesHandler on Play Button: a connection must be established first"));
  // EventLogger, unlike the handler, forwards without a Connect call.
  button->AddComponent<EventLogger>()->LogEvent("logger_event");
  EXPECT_EQ(rc.loggedEvents().back(), "logger_event");
}

}  // namespace
}  // namespace golf
