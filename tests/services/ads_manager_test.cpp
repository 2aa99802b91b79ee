// The advertisement facade against the three networks: which network serves a
// request, the events each request logs, the retry on the fallback after a failed
// display, and the contract that a reward comes once, only for a watched ad, and
// that no ad means no callback.
#include "services/ads/ads_manager.h"

#include <thread>

#include "ads_fixture.h"
#include "platform/audio/audio_system.h"
#include "services/ads/ad_manager.h"
#include "services/ads/ads_loading.h"
#include "services/ads/network_b_manager.h"

namespace golf::testing_ads {
namespace {

// Records what an ad request calls back: a count per kind, the order across kinds and whether any
// call came from another thread. The callbacks keep this object's address and references to its
// counters, so it must stay in place and outlive the ads it was used for. It must also be created
// on the test's thread, because main is taken at construction.
struct Calls {
  int shown = 0, closed = 0, failed = 0, rewarded = 0;
  std::vector<std::string> order;
  bool offMainThread = false;
  std::thread::id main = std::this_thread::get_id();
  AdsManager::Callback Note(int& counter, const char* name) {
    return [this, &counter, name] {
      ++counter;
      order.push_back(name);
      if (std::this_thread::get_id() != main) offMainThread = true;
    };
  }
  void Rewarded(AdsManager& ads) {
    // The same recorder can be passed to several requests, and the counts and order then add up
    // over all of them.
    ads.ShowRewarded(-1, true, Note(shown, "shown"), Note(closed, "closed"), Note(failed, "failed"),
                     Note(rewarded, "reward"));
  }
  void Interstitial(AdsManager& ads) {
    ads.ShowInterstitial(-1, true, Note(shown, "shown"), Note(closed, "closed"),
                         Note(failed, "failed"));
  }
};

using AdsManagerTest = AdsTest;

TEST_F(AdsManagerTest, WatchedRewardedAdGrantsOnceAndAnEarlyCloseGrantsNothing) {
  Fill("A", AdFormat::Rewarded, Filled("Bright Games"));
  Start();
  AdsManager& ads = *AdsManager::Instance;
  ASSERT_TRUE(ads.Check_Rewarded_Available());

  Calls watched;
  watched.Rewarded(ads);
  EXPECT_EQ(watched.shown, 0) << "callbacks come later, on the main thread";
  // The frames run here let the posted fill answers and callbacks arrive. Before them the ad is
  // not yet expected to have reported anything.
  Seconds(0.2f);
  ASSERT_NE(OnScreen(), nullptr);
  EXPECT_EQ(OnScreen()->network, "A");
  EXPECT_EQ(OnScreen()->format, AdFormat::Rewarded);
  EXPECT_EQ(eng::Time::timeScale, 0.f) << "the game stands still under the ad";
  ASSERT_NE(eng::AudioSystem::Get(), nullptr);
  EXPECT_TRUE(eng::AudioSystem::Get()->mixer().allPaused()) << "and its sound is held";
  Screen().Finish();
  Screen().Finish();  // a second finish of the same ad changes nothing
  Seconds(0.2f);
  EXPECT_EQ(watched.shown, 1);
  EXPECT_EQ(watched.rewarded, 1);
  EXPECT_EQ(watched.closed, 1);
  EXPECT_FALSE(watched.offMainThread);
  EXPECT_EQ(eng::Time::timeScale, 1.f);
  EXPECT_FALSE(eng::AudioSystem::Get()->mixer().allPaused());

  // The rotation loaded the next ad after the close.
  Seconds(1.f);
  Calls early;
  early.Rewarded(ads);
  Seconds(0.2f);
  ASSERT_NE(OnScreen(), nullptr);
  // Closing without Finish is the early exit: shown and closed are still reported, but the reward
  // is not.
  Screen().Close();
  Seconds(0.2f);
  EXPECT_EQ(early.shown, 1);
  EXPECT_EQ(early.closed, 1);
  EXPECT_EQ(early.rewarded, 0);
}

TEST_F(AdsManagerTest, RewardedEventSequences) {
  // One row sets which networks fill and whether the device is online, then gives the exact events
  // the request must log and whether an ad appears. With both networks filled but no connection,
  // the offline row still expects no ad.
  struct Case {
    const char* name;
    bool mainFills, fallbackFills, online;
    std::vector<std::string> events;  // logged by the facade, in order
    int shows;                        // ads put on screen
  };
  const Case cases[] = {
      {"main ready",
       true,
       false,
       true,
       {"Game_RVD_Online_Click", "Game_RVD_Online_Unq_Click", "rewarded_click",
        "rewarded_available", "online_rewarded_click"},
       1},
      {"fallback ready",
       false,
       true,
       true,
       {"Game_RVD_Online_Click", "Game_RVD_Online_Unq_Click", "rewarded_click",
        "rewarded_available", "online_rewarded_click", "fallback_rewarded"},
       1},
      {"none ready",
       false,
       false,
       true,
       {"Game_RVD_Online_Click", "Game_RVD_Online_Unq_Click", "rewarded_click",
        "rewarded_not_available", "online_rewarded_click", "RVD_AdNotAvailable1",
        "fallback_rewarded_not_available"},
       0},
      {"offline",
       true,
       true,
       false,
       {"Game_RVD_Offline_Click", "rewarded_click", "offline_rewarded_click", "no_internet_visit"},
       0},
  };
  for (const Case& c : cases) {
    // GoogleTest has already run SetUp once and will run TearDown once more after the test.
    // Tearing down first and setting up again therefore keeps the pairs balanced and gives each
    // row a new ad world.
    TearDown();
    SetUp();
    if (c.mainFills) Fill("A", AdFormat::Rewarded, Filled("Main Source"));
    if (c.fallbackFills) Fill("B", AdFormat::Rewarded, Filled("Fallback Source"));
    // Offline from the start: no network ever initialises, so none is able to show.
    if (!c.online) eng::DeviceInfo::OverrideReachability(eng::NetworkReachability::NotReachable);
    Start();
    // Starting the services may log events of its own, so only those after this count belong to
    // the request.
    const size_t before = EventCount();
    Calls calls;
    calls.Rewarded(*AdsManager::Instance);
    // No frame runs between the request and this check, so the list holds only what is logged
    // inside the call. Events that come with the display, such as "fallback_rewarded_showed", are
    // looked for later.
    EXPECT_EQ(EventsSince(before), c.events) << c.name;
    Seconds(0.3f);
    EXPECT_EQ(OnScreen() != nullptr, c.shows == 1) << c.name;
    if (c.shows == 0) {
      // The extra second gives a late callback time to arrive, so an empty order really means that
      // none came.
      Seconds(1.f);
      EXPECT_TRUE(calls.order.empty()) << c.name << ": no ad, no callback";
    } else {
      Screen().Finish();
      Seconds(0.2f);
      EXPECT_EQ(calls.rewarded, 1) << c.name;
      // The name is a C string, and wrapping one side in std::string compares the characters
      // rather than the addresses.
      if (c.name == std::string("fallback ready")) {
        EXPECT_TRUE(Contains(Events(), "fallback_rewarded_showed"));
      }
    }
  }
}

// Two requests with no fill bring the count to 2, and the event name carries that count. Both
// clicks fall in the same moment, so only the first is unique. After 3.2 seconds the next click
// counts as unique again, which makes two.
TEST_F(AdsManagerTest, NotAvailableCountRunsUntilAnAdIsFoundAndUniqueClicksWaitThreeSeconds) {
  Start();
  AdsManager& ads = *AdsManager::Instance;
  Calls calls;
  calls.Rewarded(ads);
  calls.Rewarded(ads);
  EXPECT_EQ(ads.AdNotAvailable, 2);
  EXPECT_TRUE(Contains(Events(), "RVD_AdNotAvailable2"));
  // Events returns a new vector on each call, so it is kept in a variable. Iterators from two
  // separate calls would belong to different vectors.
  const auto events = Events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "Game_RVD_Online_Unq_Click"), 1);
  Seconds(3.2f);
  calls.Rewarded(ads);
  const auto later = Events();
  EXPECT_EQ(std::count(later.begin(), later.end(), "Game_RVD_Online_Unq_Click"), 2);

  Fill("A", AdFormat::Rewarded, Filled("Late Fill"));
  // The new answer reaches the game only when network A asks again, so the time has to run past
  // its retry delay. Finding an ad then puts the count back to 0.
  Seconds(70.f);  // the back-off retry comes round and fills
  calls.Rewarded(ads);
  EXPECT_EQ(ads.AdNotAvailable, 0);
}

TEST_F(AdsManagerTest, FailedDisplayIsRetriedOnceOnTheFallback) {
  // The last argument gives a fill that loads but fails to show. Network A therefore counts as
  // ready and is chosen, and the failure comes only at display time.
  Fill("A", AdFormat::Rewarded, Filled("Broken", 0.001, true));
  Fill("B", AdFormat::Rewarded, Filled("Fallback Source"));
  Start();
  Calls calls;
  calls.Rewarded(*AdsManager::Instance);
  Seconds(0.3f);
  ASSERT_NE(OnScreen(), nullptr);
  EXPECT_EQ(OnScreen()->network, "B");
  Screen().Finish();
  Seconds(0.2f);
  // The caller hears of the first failure even though the fallback then succeeds. A "failed"
  // callback is therefore not the end of the request, and game code must not treat it as such.
  EXPECT_EQ(calls.order, (std::vector<std::string>{"failed", "shown", "reward", "closed"}));
  EXPECT_TRUE(Contains(Events(), "viewfail_fallback_rewarded"));
  EXPECT_TRUE(Contains(Events(), "viewfail_fallback_rewarded_showed"));

  // A failure on the fallback as well is final.
  TearDown();
  // A new set-up removes the rewarded fills and events, so the interstitial half starts from an
  // empty log.
  SetUp();
  Fill("A", AdFormat::Interstitial, Filled("Broken", 0.001, true));
  Fill("B", AdFormat::Interstitial, Filled("Broken Too", 0.001, true));
  Start();
  Calls both;
  both.Interstitial(*AdsManager::Instance);
  Seconds(0.5f);
  EXPECT_EQ(OnScreen(), nullptr);
  // One "failed" comes from each network. A third would mean that the fallback's failure had
  // started another try.
  EXPECT_EQ(both.order, (std::vector<std::string>{"failed", "failed"}));
  EXPECT_TRUE(Contains(Events(), "viewfail_fallback"));
  EXPECT_TRUE(Contains(Events(), "viewfail_fallback_failed"));
}

TEST_F(AdsManagerTest, InterstitialOpensAndClosesAfterItsCountdown) {
  Fill("A", AdFormat::Interstitial, Filled("Sunny Apps"));
  Start();
  Calls calls;
  calls.Interstitial(*AdsManager::Instance);
  Seconds(0.2f);
  ASSERT_NE(OnScreen(), nullptr);
  EXPECT_EQ(calls.shown, 1);
  Seconds(6.f);  // countdown over: the close button is up, the ad stays until closed
  ASSERT_NE(OnScreen(), nullptr);
  Screen().Close();
  Seconds(0.2f);
  EXPECT_EQ(calls.closed, 1);
  EXPECT_EQ(calls.rewarded, 0);
}

TEST_F(AdsManagerTest, RewardedRequestWithNoAdShowsTheRightNotice) {
  Start();
  int granted = 0;
  // The notice is raised by the request itself, so this goes through RequestRewarded rather than
  // the facade. The callback must never run here, and granted is checked only after both requests.
  RequestRewarded([&granted] { ++granted; });
  Seconds(0.1f);
  // Nothing ready on either network: no ad and no callback, but the toast says why.
  EXPECT_EQ(OnScreen(), nullptr);
  // ASSERT is used because the next line dereferences the object.
  ASSERT_TRUE(AdsLoading::Main->_noRewarded);
  EXPECT_TRUE(AdsLoading::Main->_noRewarded->activeSelf());
  Seconds(1.5f);
  EXPECT_FALSE(AdsLoading::Main->_noRewarded->activeSelf());

  // Without a connection the no-internet panel stays until the connection is back.
  eng::DeviceInfo::OverrideReachability(eng::NetworkReachability::NotReachable);
  RequestRewarded([&granted] { ++granted; });
  // No frame runs between the request and this check, so the panel has to be raised inside the
  // call.
  EXPECT_TRUE(AdsLoading::Main->_noInternet->activeSelf());
  EXPECT_TRUE(Contains(Events(), "no_internet_visit"));
  // Longer than the 1.5 seconds after which the other notice was gone, which shows that this panel
  // is not on the same timer.
  Seconds(2.f);
  EXPECT_TRUE(AdsLoading::Main->_noInternet->activeSelf());
  eng::DeviceInfo::OverrideReachability(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
  Seconds(0.2f);
  EXPECT_FALSE(AdsLoading::Main->_noInternet->activeSelf());
  EXPECT_TRUE(Contains(Events(), "internet_connected"));
  EXPECT_EQ(granted, 0);

  // Network A asked directly for a missing rewarded ad raises its own notice too.
  AdManager::Main->DisplayRewardedAd(-1, true, {});
  EXPECT_TRUE(AdsLoading::Main->_noRewarded->activeSelf());
}

TEST_F(AdsManagerTest, SecondFacadeCopyIsInert) {
  Fill("A", AdFormat::AppOpen, Filled("Open Source"));
  Start();
  // Taken after the networks have started and loaded, so any growth later on would come from the
  // second copy.
  const size_t appOpenLoads = RequestsFor("A", AdFormat::AppOpen).size();
  eng::GameObject* copy = eng::GameObject::Create("Ads Manager Copy");
  AdsManager* second = copy->AddComponent<AdsManager>();
  Seconds(2.f);
  EXPECT_EQ(AdsManager::Instance.get(), AdsManager::Instance.get());
  EXPECT_NE(AdsManager::Instance.get(), second);
  EXPECT_EQ(RequestsFor("A", AdFormat::AppOpen).size(), appOpenLoads);
}

TEST_F(AdsManagerTest, StartupGateEndsWithinItsBounds) {
  // Both rows share a bound of 5 + 3 + 1 = 9 seconds, where the 5 is the remoteConfigWaitLimit set
  // below. If that limit is changed, the bound must change with it.
  struct Case {
    const char* name;
    bool online;
    bool appOpenFills;
    float within;  // seconds
  };
  const Case cases[] = {
      {"offline", false, false, 5.f + 3.f + 1.f},
      // The remote data never comes: the gate gives up at its bound instead of hanging.
      {"remote data never loads", true, true, 5.f + 3.f + 1.f},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    if (!c.online) eng::DeviceInfo::OverrideReachability(eng::NetworkReachability::NotReachable);
    if (c.appOpenFills) Fill("A", AdFormat::AppOpen, Filled("Open Source"));
    // The services are built without running any frames, so that the gate's limit can be set and
    // the gate started before time moves.
    BuildAdServices();
    AdsManager& ads = *AdsManager::Instance;
    ads.remoteConfigWaitLimit = 5.f;
    ads.StartAdLoadingGate();
    Seconds(c.within);
    EXPECT_TRUE(ads.adLoadingFinished()) << c.name;
    EXPECT_TRUE(ads.timeFinished) << c.name;
    // This matters most in the online row, where an app-open fill is there to be shown and still
    // must not appear.
    EXPECT_EQ(OnScreen(), nullptr) << c.name << ": no start-up app-open ad";
  }
}

// Network B has no fill here, so the request finds nothing ready. InterstitialAdActive must then
// stay false: if it were raised for an ad that never opens, no close would come to lower it.
TEST_F(AdsManagerTest, NetworkBShowsOnlyReadyInterstitialsSoAppOpenStaysPossible) {
  Start();
  ASSERT_TRUE(NetworkBManager::Main);
  NetworkBManager::Main->DisplayInterstitialAd(-1, true, {}, {}, {});
  Seconds(0.2f);
  EXPECT_FALSE(NetworkBManager::Main->InterstitialAdActive);
  EXPECT_TRUE(AdsManager::Instance->CanShowAppOpen());
}

}  // namespace
}  // namespace golf::testing_ads
