// The menu's parts that change by themselves or by a rule: the counting coin
// balance, the lucky-shot tile and its countdown, the quick-play choice, a level
// button pressed without a selection, and the kit's rating bars.
#include <gtest/gtest.h>

#include <vector>

#include "level/tutorial.h"
#include "menus/kit_selection.h"
#include "menus/level_selection.h"
#include "menus/load_new_scene.h"
#include "menus/menu_manager.h"
#include "menus/menu_scene_helper.h"
#include "menus/pp_acceptance.h"
#include "menus/quick_play.h"
#include "menus/scene_props.h"
#include "persistence/save_keys.h"
#include "platform/core/application.h"
#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "platform/core/scene_manager.h"
#include "platform/storage/stored_settings.h"
#include "platform/ui/text.h"
#include "support/engine_test.h"

namespace golf {
namespace {

class MenuHelperTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    eng::Clock::SetFixed(eng::DateTime::FromParts(2026, 1, 1, 12, 0, 0));
    MenuManager::Ensure();
  }

  // A helper with one coin text and the lucky-shot tile's parts.
  MenuSceneHelper& MakeHelper() {
    eng::GameObject* go = eng::GameObject::Create("Canvas");
    go->SetActive(false);
    auto* h = go->AddComponent<MenuSceneHelper>();
    auto text = [&](const char* name) {
      return eng::GameObject::Create(name)->AddComponent<eng::Text>();
    };
    h->coinTexts.push_back(text("Coins"));
    h->luckyShotTimer = text("Timer");
    h->luckyShotTimer2 = text("Timer 2");
    h->luckyShotButton = eng::GameObject::Create("Play Badge");
    h->watchVideo_LuckyShotButton = eng::GameObject::Create("Watch Badge");
    h->luckyShoCounterObj = eng::GameObject::Create("Counter");
    h->luckyShotPanel = eng::GameObject::Create("Lucky Shot Panel");
    h->luckyShotPanel->SetActive(false);
    h->delay = 0.5f;
    go->SetActive(true);
    Frames(1);
    return *h;
  }

  // The values the counter shows, frame by frame, until it stops changing.
  std::vector<int> Count(MenuSceneHelper& h, int frames) {
    std::vector<int> shown;
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      if (shown.empty() || shown.back() != h.shownCoins()) shown.push_back(h.shownCoins());
    }
    return shown;
  }
};

TEST_F(MenuHelperTest, TheBalanceCountsInFiftyStepsOrJumpsWhenTheChangeIsSmall) {
  struct Case {
    int to;
    int firstStep;  // the first value shown after the delay
    size_t values;  // distinct values shown
  } cases[] = {{750, 505, 50}, {510, 510, 1}, {625, 502, 63}, {300, 496, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    MenuSceneHelper& h = MakeHelper();
    h.SetTexts(500);  // the first balance counts up from 0 with no delay
    Count(h, 80);
    ASSERT_EQ(h.shownCoins(), 500);
    h.SetTexts(c.to);
    const std::vector<int> shown = Count(h, 120);
    ASSERT_FALSE(shown.empty());
    // A rise waits for the delay first; a fall starts at once.
    EXPECT_EQ(shown.front() == 500 ? shown[1] : shown.front(), c.firstStep);
    EXPECT_EQ(shown.back(), c.to);
    EXPECT_EQ(shown.size() - (shown.front() == 500 ? 1 : 0), c.values);
    EXPECT_EQ(h.coinTexts.front()->text, std::to_string(c.to));
    eng::Destroy(&h.gameObject());
    Frames(1);
  }
}

TEST_F(MenuHelperTest, BalancesQueuedDuringACountFollowWithoutDelay) {
  MenuSceneHelper& h = MakeHelper();
  h.SetTexts(500);
  Frames(5);
  h.SetTexts(1000);
  h.SetTexts(2000);
  Frames(1);
  EXPECT_TRUE(h.bigQueue);
  // 500 finishes (about 45 frames), then 1000 and 2000 take 50 frames each, no waits.
  Frames(150);
  EXPECT_EQ(h.shownCoins(), 2000);
  EXPECT_FALSE(h.bigQueue);
}

TEST_F(MenuHelperTest, TheLuckyShotTileCountsDownToAFreePlay) {
  SaveKeys::LuckyShotTime.Set(eng::Clock::Now().AddSeconds(3 * 3600));
  MenuSceneHelper& h = MakeHelper();
  eng::Clock::Advance(1);
  Frames(2);
  EXPECT_FALSE(h.luckyShotButton->activeSelf());
  EXPECT_TRUE(h.watchVideo_LuckyShotButton->activeSelf());
  EXPECT_EQ(h.luckyShotTimer2->text.substr(0, 10), "02 : 59 : ");
  EXPECT_EQ(h.luckyShotTimer2->text, "02 : 59 : 59");

  eng::Clock::Advance(3 * 3600);
  Frames(2);
  EXPECT_EQ(SaveKeys::FreeShotCount.Get(), 1);
  EXPECT_TRUE(h.luckyShotButton->activeSelf());
  EXPECT_FALSE(h.watchVideo_LuckyShotButton->activeSelf());
  EXPECT_EQ(h.luckyShotTimer->text, "READY!");
  EXPECT_EQ(h.luckyShotTimer2->text, "FREE Shot Available!");
}

TEST_F(MenuHelperTest, AClockMovedBackOrADamagedTimeNeverLocksTheTileForMoreThanADay) {
  // Five days ahead: the clock was moved back after the free play was used.
  SaveKeys::LuckyShotTime.Set(eng::Clock::Now().AddDays(5));
  MenuSceneHelper& h = MakeHelper();
  Frames(2);
  EXPECT_LE(h.timer, 86400);
  EXPECT_EQ(h.luckyShotTimer2->text, "24 : 00 : 00");
  EXPECT_EQ(SaveKeys::LuckyShotTime.Get().seconds, eng::Clock::Now().AddDays(1).seconds);
  eng::Destroy(&h.gameObject());
  Frames(1);

  // Text in another form reads as now: the free play is there at once.
  eng::StoredSettings::SetString("Lucky Shot Time", "24/12/2026 10:00");
  MenuSceneHelper& again = MakeHelper();
  eng::Clock::Advance(1);
  Frames(2);
  EXPECT_EQ(SaveKeys::FreeShotCount.Get(), 1);
  EXPECT_EQ(again.luckyShotTimer->text, "READY!");
}

TEST(QuickPlay, TheRunningLevelPicksTheModeAndALaterLevelPastTheEnd) {
  struct Case {
    int running, levels, mode, level;
  } cases[] = {{1, 50, 0, 1}, {2, 50, 0, 2},   {3, 50, 2, 3},   {6, 50, 1, 6},
               {9, 50, 2, 9}, {12, 50, 1, 12}, {50, 50, 0, 50}, {0, 50, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.running);
    const QuickPlayChoice q = ChooseQuickPlay(c.running, c.levels);
    EXPECT_EQ(q.mode, c.mode);
    EXPECT_EQ(q.level, c.level);
  }
  // Past the end: a level from two fifths in up to the one before the last.
  eng::Random::InitState(7);
  for (int i = 0; i < 200; ++i) {
    const QuickPlayChoice past50 = ChooseQuickPlay(51, 50);
    EXPECT_EQ(past50.mode, 2);
    EXPECT_GE(past50.level, 20);
    EXPECT_LE(past50.level, 49);
    const QuickPlayChoice past12 = ChooseQuickPlay(13, 12);
    EXPECT_GE(past12.level, 4);
    EXPECT_LE(past12.level, 11);
  }
}

TEST_F(MenuHelperTest, ALevelButtonWithNothingSelectedChoosesNothing) {
  MenuManager::Ensure().selectedLevel = 7;
  eng::GameObject* go = eng::GameObject::Create("Levels");
  auto* levels = go->AddComponent<LevelSelection>();
  levels->LevelButton();
  EXPECT_EQ(MenuManager::Ensure().selectedLevel, 7);
  levels->LevelButton(3);  // what a level button's own handler does
  EXPECT_EQ(MenuManager::Ensure().selectedLevel, 3);
}

TEST(KitBars, RatingsLightTheNearestNumberOfBarsTiesToEven) {
  struct Case {
    float value, full;
    int bars, lit;
  } cases[] = {{50, 50, 5, 5}, {0, 50, 5, 0},  {25, 50, 5, 2}, {35, 50, 5, 4}, {15, 50, 5, 2},
               {18, 25, 5, 4}, {80, 50, 5, 5}, {-5, 50, 5, 0}, {10, 0, 5, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(LitBars(c.value, c.full, c.bars), c.lit) << c.value << "/" << c.full;
}

}  // namespace
}  // namespace golf

namespace golf {
namespace {

TEST_F(MenuHelperTest, LevelTestingSetsTheRunningLevelOnlyInDevelopmentBuilds) {
  eng::Application::SetDevelopmentBuild(true);
  eng::GameObject* go = eng::GameObject::Create("Level Testing");
  auto* testing = go->AddComponent<LevelTesting>();
  Frames(1);
  ASSERT_TRUE(eng::GameObject::Find("Level Testing"));
  testing->SetLevel("9");
  EXPECT_EQ(SaveKeys::Level.Get(), 9);
  EXPECT_EQ(MenuManager::Ensure().selectedMode, 2);
  EXPECT_EQ(MenuManager::Ensure().selectedLevel, 9);
  for (const char* bad : {"", "nine", "9a", " 9"}) {
    testing->SetLevel(bad);
    EXPECT_EQ(SaveKeys::Level.Get(), 9) << "'" << bad << "'";
  }

  eng::Application::SetDevelopmentBuild(false);
  eng::GameObject::Create("Release Testing")->AddComponent<LevelTesting>();
  Frames(1);
  EXPECT_FALSE(eng::GameObject::Find("Release Testing"));
}

}  // namespace
}  // namespace golf

namespace golf {
namespace {

class StartUpTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Stand-ins for the menu and game scenes: one named object each.
    eng::SceneManager::RegisterBuildScene(1, "Menu",
                                          [](eng::Scene& s) { s.CreateGameObject("Menu Marker"); });
    eng::SceneManager::RegisterBuildScene(2, "Game",
                                          [](eng::Scene& s) { s.CreateGameObject("Game Marker"); });
  }
  PPAcceptance& StartUp(bool panelShowing) {
    eng::GameObject* panel = eng::GameObject::Create("Privacy Panel");
    panel->SetActive(panelShowing);
    auto* p = eng::GameObject::Create("Start Up")->AddComponent<PPAcceptance>();
    p->pPPanel = panel;
    return *p;
  }
};

TEST_F(StartUpTest, NeitherRunOpensItsSceneWhileThePrivacyPanelShows) {
  for (int runCount : {0, 1}) {
    SCOPED_TRACE(runCount);
    SaveKeys::RunCount.Set(runCount);
    Tutorial::IsTutorial = false;
    PPAcceptance& startUp = StartUp(true);
    // A later run first waits for the advertisement facade's gate (bounded).
    for (int i = 0; i < 1800 && !startUp.operation(); ++i) Frames(1);
    Frames(60);
    ASSERT_TRUE(startUp.operation());
    EXPECT_GE(startUp.operation()->progress, 0.9f) << "loaded and held back";
    EXPECT_TRUE(eng::GameObject::Find("Start Up"));
    EXPECT_EQ(Tutorial::IsTutorial, runCount == 0);
    startUp.Accept();
    Frames(3);
    EXPECT_TRUE(eng::GameObject::Find(runCount == 0 ? "Game Marker" : "Menu Marker"));
    EXPECT_FALSE(eng::GameObject::Find("Start Up"));
  }
}

TEST_F(StartUpTest, ACustomLoadingScreenShowsThreeSecondsBeforeLoading) {
  eng::GameObject* screen = eng::GameObject::Create("Loading Screen");
  screen->SetActive(false);
  auto* loader = screen->AddComponent<LoadNewScene>();
  loader->loadingType = LoadNewScene::LoadingType::CUSTOM;
  loader->sceneIndex = 1;
  screen->SetActive(true);
  Frames(174);  // 2.9 s
  EXPECT_FLOAT_EQ(loader->progress(), 0.f);
  EXPECT_TRUE(eng::GameObject::Find("Loading Screen"));
  Frames(12);
  EXPECT_TRUE(eng::GameObject::Find("Menu Marker"));
}

}  // namespace
}  // namespace golf

namespace golf {
namespace {

TEST_F(MenuHelperTest, TheLinkedGamesTileTurnsRoundAndOpensOnlyWebAddresses) {
  std::vector<std::string> opened;
  eng::Application::SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  MenuSceneHelper& h = MakeHelper();
  h.AdClick();  // nothing shown yet: ignored
  h.ads = {{"icon/ball", "https://example.test/a", nullptr},
           {"icon/star", "javascript:alert(1)", nullptr}};
  h.ShowNextAd();
  h.AdClick();
  h.ShowNextAd();
  h.AdClick();  // not a web address: refused
  h.ShowNextAd();
  EXPECT_EQ(h.currentAd, 0) << "past the last entry it starts again";
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.test/a"});
}

}  // namespace
}  // namespace golf
