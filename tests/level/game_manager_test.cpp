// The level controller in a small game scene: the ball's shot counters and
// readiness are set by hand, the panels are plain objects.
#include "level/game_manager.h"

#include <gtest/gtest.h>

#include "ball/heads_up_display.h"
#include "ball/player_controller.h"
#include "level/level_manager.h"
#include "level/level_type.h"
#include "level/tutorial.h"
#include "menus/menu_controller.h"
#include "menus/menu_manager.h"
#include "persistence/coins_save_system.h"
#include "persistence/level_save_system.h"
#include "persistence/mode_save_system.h"
#include "persistence/save_keys.h"
#include "platform/core/clock.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/ui/text.h"
#include "store/coins_controller.h"
#include "store/kit.h"
#include "store/so_reference.h"
#include "support/engine_test.h"

namespace golf {
namespace {

using Type = LevelType::Type;

// Panels start closed, while Build creates the player camera, the pause button and the level UI
// switched on. A test can therefore see a change in either direction.
eng::GameObject* Panel(const std::string& name) {
  eng::GameObject* go = eng::GameObject::Create(name);
  go->SetActive(false);
  return go;
}

eng::GameObject* Label(const std::string& name, eng::Transform* parent = nullptr) {
  eng::GameObject* go = eng::GameObject::Create(name, parent);
  go->AddComponent<eng::Text>();
  return go;
}

std::string TextOf(const eng::Ref<eng::GameObject>& go) {
  const eng::Text* t = go ? go->GetComponent<eng::Text>() : nullptr;
  return t ? t->GetText() : "<none>";
}

// Build makes a fresh ball and controller and stores them in the pointers below. Stroke then plays
// a shot by changing shotReady and ShotsPlayed, with no physics behind it, and the tests read the
// controller's flags and panels.
class GameManagerTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A fixed time keeps anything that reads the clock repeatable, and the free play test moves it
    // on by exact amounts.
    eng::Clock::SetFixed(eng::DateTime::FromParts(2026, 12, 22, 21, 0, 0));
  }
  void TearDown() override {
    eng::Clock::Set(nullptr);
    EngineTest::TearDown();
  }

  // The ball and the level controller, as the game scene has them; a case of a table
  // starts from an empty scene.
  void Build(int allowed) {
    // Spares the catalogue, the coins and the target by name, and any object with a tag. What a
    // test makes before Build has to fit one of these or it is gone. DestroyImmediate clears the
    // old ball and controller before the new ones are made.
    for (eng::GameObject* go : scene().GetRootGameObjects())
      if (go->name != "Catalogue" && go->name != "Coins" && go->tag == "Untagged" &&
          go->name != "Target")
        eng::DestroyImmediate(go);
    MenuManager& menu = MenuManager::Ensure();
    menu.selectedLevel = 3;
    // The bonus for each shot left over: 6 allowed and 2 played leave 4, which gives 40.
    menu.modeBonus = 10;

    eng::GameObject* ball = eng::GameObject::Create("Player");
    // The ball is off while both components are added, so neither is at work before the other
    // exists.
    ball->SetActive(false);
    pc = ball->AddComponent<PlayerController>();
    hud = ball->AddComponent<HeadsUpDisplay>();
    ball->SetActive(true);

    eng::GameObject* holder = eng::GameObject::Create("Game Manager");
    // Kept off until every panel, camera and label below is set, since the controller uses them
    // once it runs.
    holder->SetActive(false);
    gm = holder->AddComponent<GameManager>();
    mc = holder->AddComponent<MenuController>();
    gm->pausePanel = Panel("Pause Panel");
    gm->winGamePanel = Panel("Win Panel");
    gm->losePanel = Panel("Lose Panel");
    gm->outOfShotsPanel = Panel("Extra Shot Panel");
    gm->endGamePanel = Panel("End Game Panel");
    gm->LSWin = Panel("LS Win");
    gm->LSLose = Panel("LS Lose");
    gm->uiCam = Panel("UI Camera");
    gm->playerCam = eng::GameObject::Create("Player Camera");
    gm->pauseButton = eng::GameObject::Create("Pause Button");
    gm->levelUIPanel = eng::GameObject::Create("Level UI");
    gm->rewardText = Label("Reward");
    gm->bonusText = Label("Bonus");
    gm->rewardsParent = eng::GameObject::Create("Rewards");
    gm->LShotsCountText = Label("Count 1");
    gm->LShotsCountText2 = Label("Count 2");
    gm->LShotsCountText3 = Label("Count 3");
    holder->SetActive(true);
    Frames(1);
    // The counters are written after the first frame, so the numbers of the test replace whatever
    // the start-up put in them.
    hud->shotsAllowed = allowed;
    hud->ShotsPlayed = 0;
  }

  // A stroke: the ball leaves and, after some frames, rests again.
  void Stroke(int restFrames = 10) {
    // The ball is marked as moving before the count goes up. In the other order the controller
    // could see the last shot as used with the ball still at rest.
    pc->shotReady = false;
    hud->ShotsPlayed += 1;
    Frames(restFrames);
    pc->shotReady = true;
    // Three frames give the controller time to notice the resting ball and to open a panel, which
    // does not happen in the frame that sets outOfShots.
    Frames(3);
  }

  // Set by Build and valid until the next Build, which destroys the objects they point into.
  GameManager* gm = nullptr;
  MenuController* mc = nullptr;
  PlayerController* pc = nullptr;
  HeadsUpDisplay* hud = nullptr;
};

TEST_F(GameManagerTest, PlayerBecomesActiveAfterTheOpeningFlight) {
  Build(3);
  // Four seconds are too early and five seconds and two frames are enough, which puts the
  // activation at about five seconds after the start.
  Frames(60 * 4);
  EXPECT_FALSE(gm->playerActive);
  Frames(60 + 2);
  EXPECT_TRUE(gm->playerActive);
  EXPECT_EQ(GameManager::instance.get(), gm);
}

TEST_F(GameManagerTest, FiveShotsWarnOnTheLastAndRunOutAfterTheFifthRests) {
  Build(5);
  pc->shotReady = true;
  const struct {
    int played;
    bool warned, outOfShots, panel;
  } steps[] = {
      {1, false, false, false}, {2, false, false, false}, {3, false, false, false},
      {4, true, false, false},  // one shot left: the warning, once at rest
      {5, true, true, true},    // the fifth at rest: the out-of-shots panel
  };
  // The count and the flags carry over from row to row, so the rows depend on their order. The
  // warning flag set by the fourth shot is still set after the fifth.
  for (const auto& s : steps) {
    SCOPED_TRACE(s.played);
    Stroke();
    EXPECT_EQ(hud->ShotsPlayed, s.played);
    EXPECT_EQ(gm->lastShotTextDisplayed, s.warned);
    EXPECT_EQ(gm->outOfShots, s.outOfShots);
    EXPECT_EQ(gm->outOfShotsPanel->activeSelf(), s.panel);
  }
  // Running out for the first time opens the out-of-shots panel, not the lose panel. The view also
  // passes from the player camera to the UI camera and the pause button goes away.
  EXPECT_FALSE(gm->losePanel->activeSelf());
  EXPECT_TRUE(gm->uiCam->activeSelf());
  EXPECT_FALSE(gm->playerCam->activeSelf());
  EXPECT_FALSE(gm->pauseButton->activeSelf());
}

TEST_F(GameManagerTest, OutOfShotsWaitsForRestAndStandsDownWhenShotsWereAdded) {
  Build(2);
  pc->shotReady = true;
  Stroke();
  // Written directly instead of through Stroke, so that only one frame passes and the test can
  // step in between the flag and the panel.
  hud->ShotsPlayed = 2;  // the last shot is at rest...
  Frames(1);
  ASSERT_TRUE(gm->outOfShots);
  // ...but is nudged before the panel decides: nothing opens while it moves.
  pc->shotReady = false;
  Frames(30);
  EXPECT_FALSE(gm->outOfShotsPanel->activeSelf());
  // Two shots granted meanwhile: the sequence stands down once the ball rests.
  hud->shotsAllowed += 2;
  pc->shotReady = true;
  // Four shots are now allowed and two played, so the controller must take back outOfShots and
  // leave the panel closed.
  Frames(2);
  EXPECT_FALSE(gm->outOfShots);
  EXPECT_FALSE(gm->outOfShotsPanel->activeSelf());
  // And runs again when those are used up.
  Stroke();
  // The fourth of four shots: the sequence that stood down has to be able to start again.
  Stroke();
  EXPECT_TRUE(gm->outOfShots);
  EXPECT_TRUE(gm->outOfShotsPanel->activeSelf());
}

TEST_F(GameManagerTest, OutOfShotsWaitsForThePausePanel) {
  Build(1);
  pc->shotReady = true;
  gm->pausePanel->SetActive(true);
  Stroke();
  // The pause panel holds back only the out-of-shots panel. The flag is set while the pause panel
  // is still open.
  EXPECT_TRUE(gm->outOfShots);
  Frames(20);
  EXPECT_FALSE(gm->outOfShotsPanel->activeSelf());
  gm->pausePanel->SetActive(false);
  Frames(3);
  EXPECT_TRUE(gm->outOfShotsPanel->activeSelf());
}

TEST_F(GameManagerTest, SecondTimeOutOfShotsOpensTheLosePanel) {
  Build(1);
  pc->shotReady = true;
  Stroke();
  ASSERT_TRUE(gm->outOfShotsPanel->activeSelf());
  mc->ExtraShot();  // what the rewarded offer grants
  mc->ExtraShotRewind();
  // One shot was allowed, so the two calls together add two. One is already played, and the two
  // strokes below use up the rest.
  EXPECT_EQ(hud->shotsAllowed, 3);
  EXPECT_FALSE(gm->outOfShots);
  EXPECT_FALSE(gm->outOfShotsPanel->activeSelf());
  EXPECT_TRUE(gm->playerCam->activeSelf());
  Stroke();
  Stroke();
  // Shots have run out a second time in the same level, so no further offer is made.
  EXPECT_TRUE(gm->losePanel->activeSelf());
  EXPECT_FALSE(gm->outOfShotsPanel->activeSelf());
}

TEST_F(GameManagerTest, LevelKindsWithoutAShotLimit) {
  const struct {
    const char* name;
    Type type;
    bool tutorial;
    bool runsOut;
  } cases[] = {
      {"normal", Type::NORMAL, false, true}, {"exclusive", Type::EXCLUSIVE, false, true},
      {"bonus", Type::BONUS, false, false},  {"mini-game", Type::MINI_GAME, false, false},
      {"match", Type::PVP, false, false},    {"tutorial", Type::NORMAL, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The level kind and the tutorial flag are set before Build, so the controller starts up
    // already in that kind of level.
    LevelType::type = c.type;
    Tutorial::IsTutorial = c.tutorial;
    // Two shots make each stroke a check of its own: the first leaves one shot, which is when the
    // warning is due, and the second leaves none.
    Build(2);
    pc->shotReady = true;
    Stroke();
    EXPECT_EQ(gm->lastShotTextDisplayed, c.runsOut);
    Stroke();
    EXPECT_EQ(gm->outOfShots, c.runsOut);
    EXPECT_EQ(gm->outOfShotsPanel->activeSelf(), c.runsOut);
  }
}

class WinTest : public GameManagerTest {
 protected:
  // Call it before Build, which spares the two objects made here by their names. The second kit is
  // the selected one and carries the multiplier while the first keeps 1, so with a multiplier of 2
  // a payment that looked up the wrong kit would show in the amount.
  void Catalogue(int multiplier) {
    eng::GameObject* go = eng::GameObject::Create("Catalogue");
    go->SetActive(false);
    auto* catalogue = go->AddComponent<SO_Reference>();
    for (int i = 0; i < 2; ++i) {
      auto kit = std::make_shared<Kit>();
      kit->index = i;
      kit->kitCode = "kit" + std::to_string(i);
      kit->coinMultiplier = i == 1 ? multiplier : 1;
      catalogue->kits.push_back(kit);
    }
    go->SetActive(true);
    MenuManager::Ensure().selectedKit = 1;
    eng::GameObject::Create("Coins")->AddComponent<CoinsController>();
  }
  // Levels are counted from 1 here, while CheckLevelAvailability counts from 0. With level 3
  // current, index 3 is therefore the level after it.
  void Level(int current, int total, int reward) {
    LevelManager::currentLevel = current;
    LevelManager::totalLevels = total;
    LevelManager::SetlevelReward(reward);
  }
};

TEST_F(WinTest, PaysMultiplierTimesRewardAndBonusAndCountsItUp) {
  Catalogue(2);
  Build(6);
  Level(3, 12, 100);
  Frames(1);
  const int before = CoinsController::instance->coins;
  hud->ShotsPlayed = 2;
  gm->WinGame();
  Frames(1);
  EXPECT_EQ(gm->rewardAmount, 280);  // 2 x (100 + 4 x 10)
  // The two amounts shown apart are not multiplied: 100 and 40, while rewardAmount holds the
  // doubled sum.
  EXPECT_EQ(gm->rewardTextAmount, 100);
  EXPECT_EQ(gm->bonusTextAmount, 40);
  EXPECT_EQ(CoinsController::instance->coins, before + 280);
  // The payment is already in the save at this point, without waiting for the counter to climb.
  EXPECT_EQ(CoinsSaveSystem::LoadCoins(), before + 280);
  EXPECT_TRUE(gm->winGamePanel->activeSelf());
  EXPECT_FALSE(gm->pauseButton->activeSelf());
  // The level after this one opens in the same mode.
  EXPECT_TRUE(LevelSaveSystem().CheckLevelAvailability(MenuManager::instance->selectedMode, 3));

  // The counter on the copied row climbs by 2 a frame, once per frame, to 280.
  ASSERT_TRUE(gm->rewardCounterText);
  // The label still has its first text, as the count starts after a delay.
  EXPECT_EQ(TextOf(gm->rewardCounterText), "Coins");
  std::vector<std::string> shown;
  // 400 frames cover the delay and the 140 steps of the climb. Only changes are kept, so the
  // frames spent waiting, and those after the end, add nothing to the list.
  for (int i = 0; i < 400; ++i) {
    Frames(1);
    const std::string t = TextOf(gm->rewardCounterText);
    if (t != "Coins" && (shown.empty() || shown.back() != t)) shown.push_back(t);
  }
  // 280 coins in steps of 2 make 140 texts, from "2 Coins" to "280 Coins". A skipped or doubled
  // step changes the count or one of the values below.
  ASSERT_EQ(shown.size(), 140u);
  for (size_t i = 0; i < shown.size(); ++i)
    EXPECT_EQ(shown[i], std::to_string(2 * (i + 1)) + " Coins");
  EXPECT_EQ(TextOf(gm->rewardText), "100");
  EXPECT_EQ(TextOf(gm->bonusText), "40");
}

TEST_F(WinTest, LastLevelOfAModeUnlocksTheNextMode) {
  Catalogue(1);
  Build(3);
  MenuManager::instance->selectedMode = 0;
  Level(12, 12, 100);
  // Makes sure the next mode is closed beforehand, so that the later check can only pass through
  // the win.
  ASSERT_FALSE(ModeSaveSystem::CheckMode(1));
  // All three shots are used, which leaves no bonus, and with a multiplier of 1 the payment is
  // exactly 100.
  hud->ShotsPlayed = 3;
  gm->WinGame();
  Frames(2);
  EXPECT_TRUE(ModeSaveSystem::CheckMode(1));
  EXPECT_EQ(gm->rewardAmount, 100);
}

TEST_F(WinTest, TutorialPaysNothingAndOpensTheSecondLevel) {
  Catalogue(2);
  Tutorial::IsTutorial = true;
  Build(3);
  Level(1, 12, 100);
  const int before = CoinsSaveSystem::LoadCoins();
  hud->ShotsPlayed = 1;
  // Held as a Ref and not read through gm again, because the win may unload the scene and the
  // panel with it. The check below tests the Ref before using it.
  eng::Ref<eng::GameObject> win = gm->winGamePanel;
  gm->WinGame();
  // No win panel: the way out to the menu (the scene may be gone by now).
  EXPECT_FALSE(win && win->activeSelf());
  Frames(2);
  // The win ends the tutorial and counts one run, yet the saved balance stays as it was in spite
  // of the kit's multiplier of 2.
  EXPECT_FALSE(Tutorial::IsTutorial);
  EXPECT_EQ(SaveKeys::RunCount.Get(), 1);
  EXPECT_EQ(CoinsSaveSystem::LoadCoins(), before);
  // Level 2, the one quick play offers next, opens on the map; level 3 stays closed.
  EXPECT_TRUE(LevelSaveSystem().CheckLevelAvailability(0, 1));
  EXPECT_FALSE(LevelSaveSystem().CheckLevelAvailability(0, 2));
}

TEST_F(WinTest, DoubledRewardPaysAgainAndCountsOnFromTheFirstAmount) {
  Catalogue(1);
  Build(4);
  Level(2, 12, 120);
  hud->ShotsPlayed = 4;
  gm->WinGame();
  // With no shots left the reward is 120, climbing by 1 a frame, so 200 frames cover the delay and
  // the whole count.
  Frames(200);
  ASSERT_EQ(TextOf(gm->rewardCounterText), "120 Coins");
  const int before = CoinsSaveSystem::LoadCoins();
  mc->DoubleReward();
  EXPECT_EQ(gm->rewardAmount, 240);
  // Only the second 120 is added, since the first was paid at the win. The balance was read after
  // that payment.
  EXPECT_EQ(CoinsSaveSystem::LoadCoins(), before + 120);
  EXPECT_EQ(TextOf(gm->rewardCounterText), "121 Coins");  // no delay
  Frames(1);
  EXPECT_EQ(TextOf(gm->rewardCounterText), "122 Coins");
  // 118 steps remain from 122, so the count must also stop at 240 for the rest of these frames.
  Frames(200);
  EXPECT_EQ(TextOf(gm->rewardCounterText), "240 Coins");
}

TEST_F(GameManagerTest, PauseRaisesItsEventsAroundTheScreenshot) {
  Build(3);
  std::vector<std::string> events;
  gm->BeforePauseGame.AddListener([&] { events.push_back("before"); });
  gm->AfterPauseGame.AddListener([&] { events.push_back("after"); });
  gm->PauseClickSS();
  // The first event is raised inside the call and the second one only in the next frame, which
  // leaves the screenshot a frame between them.
  EXPECT_EQ(events, std::vector<std::string>{"before"});
  Frames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"before", "after"}));
  // Pausing leaves time to the pause controls.
  EXPECT_EQ(eng::Time::timeScale, 1.f);
  mc->StopTime();
  EXPECT_EQ(eng::Time::timeScale, 0.f);
  // Only two frames have run since the controller started, so the opening delay is still pending
  // here.
  const bool activeBefore = gm->playerActive;
  Frames(60 * 6);  // the activation delay does not run on while paused
  EXPECT_EQ(gm->playerActive, activeBefore);
  mc->StartTime();
  EXPECT_EQ(eng::Time::timeScale, 1.f);
}

class LuckyShotTest : public GameManagerTest {
 protected:
  // Three rings around one centre, with radii 1, 2 and 3. They and the target carry tags, which is
  // why they survive the Build that follows.
  void Rings(eng::Vec3 centre) {
    eng::GameObject* target = eng::GameObject::Create("Target");
    target->tag = "LS_VFX";
    target->transform().SetPosition(centre);
    const struct {
      const char* tag;
      float radius;
    } rings[] = {{"Small", 1.f}, {"Medium", 2.f}, {"Big", 3.f}};
    for (const auto& r : rings) {
      eng::GameObject* ring = eng::GameObject::Create(r.tag);
      ring->tag = r.tag;
      ring->transform().SetPosition(centre);
      auto* sphere = ring->AddComponent<eng::SphereCollider>();
      sphere->SetRadius(r.radius);
      // A trigger overlaps the ball without pushing it, so the ball rests where the test puts it.
      sphere->SetIsTrigger(true);
    }
  }
};

TEST_F(LuckyShotTest, RestingBallIsScoredByRingAndPaid) {
  // The codes run against the ring tags: the ring tagged Small gives "L" and 250, Medium gives "M"
  // and 100, Big gives "S" and 50. A ball in several rings takes the smallest, and a distance of
  // exactly 1 still counts as inside the first. Beyond 3 the result is "X" and nothing is paid.
  const struct {
    float distance;
    const char* code;
    int coins;
  } cases[] = {
      {0.5f, "L", 250}, {1.f, "L", 250}, {1.5f, "M", 100}, {2.9f, "S", 50}, {3.5f, "X", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    LevelType::type = Type::LUCKY_SHOT;
    Rings({10, 0, 10});
    Build(1);
    // Declared inside the loop, so each row counts from zero. The listeners refer to these
    // variables and belong to this row's controller, which the next Build replaces.
    int activations = 0, starts = 0, ends = 0, wins = 0, losses = 0;
    gm->LuckyShotActivation.AddListener([&] { ++activations; });
    gm->OnLuckyShotStart.AddListener([&] { ++starts; });
    gm->OnLuckyShotEnd.AddListener([&] { ++ends; });
    gm->OnLuckyShotWin.AddListener([&] { ++wins; });
    gm->OnLuckyShotLose.AddListener([&] { ++losses; });
    // The activation comes at about three seconds and must be raised once, not in each frame after
    // that.
    Frames(60 * 3 + 5);
    EXPECT_EQ(activations, 1);
    gm->LuckyShotEnd();  // the player starts the shot
    // LuckyShotEnd is called twice in a round. This first call starts the shot and makes the
    // player active without the five-second wait, and the second one, after the ball has rested,
    // pays the result.
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(gm->luckyShotStarted);
    EXPECT_TRUE(gm->playerActive);

    const int before = CoinsSaveSystem::LoadCoins();
    // Moved along x alone, so the distance to the centre is exactly that of the row.
    pc->transform().SetPosition({10 + c.distance, 0, 10});
    Stroke();
    EXPECT_EQ(gm->LSReward, c.code);
    EXPECT_EQ(gm->currentLSReward, c.coins);
    EXPECT_EQ(ends, 1);
    gm->LuckyShotEnd();  // the result panel's button
    EXPECT_EQ(CoinsSaveSystem::LoadCoins(), before + c.coins);
    EXPECT_EQ(wins, c.coins > 0 ? 1 : 0);
    EXPECT_EQ(losses, c.coins > 0 ? 0 : 1);
    // Build spares tagged objects, so the rings have to be removed here or the next row would have
    // two sets.
    for (const char* tag : {"LS_VFX", "Small", "Medium", "Big"})
      eng::DestroyImmediate(eng::GameObject::FindWithTag(tag));
  }
}

TEST_F(LuckyShotTest, FreePlayCountdownThenOneFreePlay) {
  LevelType::type = Type::LUCKY_SHOT;
  Build(1);
  const eng::DateTime now = eng::Clock::Now();
  // The saved time is the moment the free shot becomes due, and the labels show what is left until
  // then.
  SaveKeys::LuckyShotTime.Set(now.AddMinutes(30));
  int remaining = 0;
  gm->OnLuckyShotsRemaining.AddListener([&] { ++remaining; });

  gm->LSWin->SetActive(true);
  Frames(1);
  EXPECT_EQ(TextOf(gm->LShotsCountText2), "00 : 30 : 00");
  eng::Clock::Advance(1);
  Frames(1);
  EXPECT_EQ(TextOf(gm->LShotsCountText2), "00 : 29 : 59");
  // On the lose panel the countdown goes to its own text.
  gm->LSWin->SetActive(false);
  gm->LSLose->SetActive(true);
  // Together with the earlier second, 61 seconds have passed: 30:00 less 1:01 is 28:59.
  eng::Clock::Advance(60);
  Frames(1);
  EXPECT_EQ(TextOf(gm->LShotsCountText3), "00 : 28 : 59");
  EXPECT_EQ(remaining, 0);

  // 29 minutes are one second more than the 28:59 left, so the saved time has just passed.
  eng::Clock::Advance(29 * 60);
  Frames(1);
  EXPECT_EQ(SaveKeys::FreeShotCount.Get(), 1);
  EXPECT_EQ(remaining, 1);
  // The countdown went only to the label of the open panel, but the available shot is announced on
  // all three.
  for (auto* t : {&gm->LShotsCountText, &gm->LShotsCountText2, &gm->LShotsCountText3})
    EXPECT_EQ(TextOf(*t), "1 Shot Available");
  // The clock still stands past the due time in these frames, so a grant that did not record
  // itself would repeat.
  Frames(10);
  EXPECT_EQ(remaining, 1);  // granted once
}

}  // namespace
}  // namespace golf
