// The in-game panels on a level controller: every interface reference is filled,
// and the buttons take the player where they say.
#include "menus/in_game_panels.h"

#include <gtest/gtest.h>

#include "ball/heads_up_display.h"
#include "ball/player_controller.h"
#include "level/display_win_texts.h"
#include "level/game_manager.h"
#include "level/level_manager.h"
#include "menus/load_new_scene.h"
#include "menus/menu_controller.h"
#include "menus/menu_manager.h"
#include "menus/new_rewarded.h"
#include "platform/core/time.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "support/engine_test.h"

namespace golf {
namespace {

// Builds a player and a game manager by hand, without loading a scene. Each test then drives the
// panels through button presses, direct calls or HUD values, and reads the result from the
// manager's references.
class InGamePanelsTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    MenuManager::Ensure().selectedLevel = 4;
    eng::GameObject* ball = eng::GameObject::Create("Player");
    ball->SetActive(false);
    pc = ball->AddComponent<PlayerController>();
    hud = ball->AddComponent<HeadsUpDisplay>();
    ball->SetActive(true);
    // The holder stays inactive until BuildInGamePanels has filled the manager's references, so
    // its components start with the panels already in place.
    eng::GameObject* holder = eng::GameObject::Create("Game Manager");
    holder->SetActive(false);
    gm = holder->AddComponent<GameManager>();
    mc = holder->AddComponent<MenuController>();
    panels = BuildInGamePanels(*gm);
    holder->SetActive(true);
    Frames(2);
  }

  // Gives null when the path is not found or the object there has no button. The tests press the
  // result unchecked, so a renamed card or button crashes the test instead of failing an
  // expectation.
  eng::Button* ButtonAt(const eng::Ref<eng::GameObject>& panel, const std::string& path) {
    eng::Transform* t = panel->transform().Find(path);
    return t ? t->gameObject().GetComponent<eng::Button>() : nullptr;
  }

  // Borrowed pointers: the components belong to the objects made in SetUp, and the fixture never
  // deletes them.
  GameManager* gm = nullptr;
  MenuController* mc = nullptr;
  PlayerController* pc = nullptr;
  HeadsUpDisplay* hud = nullptr;
  InGamePanels panels;
};

TEST_F(InGamePanelsTest, EveryInterfaceReferenceIsFilledAndPanelsStartClosed) {
  for (auto* ref : {&gm->pausePanel, &gm->winGamePanel, &gm->losePanel, &gm->endGamePanel,
                    &gm->outOfShotsPanel, &gm->LSWin, &gm->LSLose, &gm->loadingScreen}) {
    // Must be an ASSERT, since the next line dereferences the reference.
    ASSERT_TRUE(*ref);
    EXPECT_FALSE((*ref)->activeSelf()) << (*ref)->name;
  }
  // These only have to be filled; whether they start active is not checked.
  for (auto* ref : {&gm->pauseButton, &gm->rewardText, &gm->bonusText, &gm->soundSlider,
                    &gm->musicSlider, &gm->rewardsParent, &gm->popAnimation, &gm->LuckyShotImage,
                    &gm->LShotsCountText, &gm->LShotsCountText2, &gm->LShotsCountText3,
                    &gm->doubleButton, &gm->LSRewardText, &gm->skipTransitionButton})
    EXPECT_TRUE(*ref);
  EXPECT_TRUE(gm->displayWinTexts);
  EXPECT_TRUE(gm->newRewarded);
  ASSERT_FALSE(panels.coveringPanels.empty());
  EXPECT_EQ(panels.coveringPanels[0]->name, "Cover");
}

TEST_F(InGamePanelsTest, PauseButtonOpensThePanelAndStopsTimeResumeUndoesIt) {
  ButtonAt(gm->pauseButton, "")->Press();
  Frames(1);
  EXPECT_TRUE(gm->pausePanel->activeSelf());
  EXPECT_EQ(eng::Time::timeScale, 0.f);
  // No frame runs after this press, so the panel has to close and time has to resume within the
  // button's own handler.
  ButtonAt(gm->pausePanel, "Card/Resume Button")->Press();
  EXPECT_FALSE(gm->pausePanel->activeSelf());
  EXPECT_EQ(eng::Time::timeScale, 1.f);
}

TEST_F(InGamePanelsTest, WinPanelCountsTheRewardAndNextLevelLoadsTheNextOne) {
  LevelManager::currentLevel = 4;
  LevelManager::totalLevels = 12;
  LevelManager::SetlevelReward(100);
  hud->shotsAllowed = 3;
  hud->ShotsPlayed = 1;
  gm->WinGame();
  // Gives the win sequence time to open the panel and finish counting: 100 for the level plus a
  // bonus of 20 for one shot of three ends at 120.
  Frames(300);
  ASSERT_TRUE(gm->winGamePanel->activeSelf());
  ASSERT_TRUE(gm->rewardCounterText);
  EXPECT_EQ(gm->rewardCounterText->GetComponent<eng::Text>()->GetText(), "120 Coins");
  EXPECT_EQ(gm->rewardText->GetComponent<eng::Text>()->GetText(), "100");
  EXPECT_EQ(gm->bonusText->GetComponent<eng::Text>()->GetText(), "20");

  ButtonAt(gm->winGamePanel, "Card/Next Button")->Press();
  // Level 4 of 12 was won, so there is a next level and the selection moves to 5.
  EXPECT_EQ(MenuManager::instance->selectedLevel, 5);
  EXPECT_TRUE(gm->loadingScreen->activeSelf());
  EXPECT_EQ(gm->loadingScreen->GetComponent<LoadNewScene>()->sceneIndex, 2);
}

TEST_F(InGamePanelsTest, NoThanksOnOutOfShotsOpensTheLosePanel) {
  hud->shotsAllowed = 1;
  // With one shot allowed, one played and the player ready again, the panel has to open by itself
  // during the frames below; nothing here calls for it.
  pc->shotReady = true;
  hud->ShotsPlayed = 1;
  Frames(4);
  ASSERT_TRUE(gm->outOfShotsPanel->activeSelf());
  ButtonAt(gm->outOfShotsPanel, "Card/No Thanks Button")->Press();
  EXPECT_FALSE(gm->outOfShotsPanel->activeSelf());
  EXPECT_TRUE(gm->losePanel->activeSelf());
  ButtonAt(gm->losePanel, "Card/Retry Button")->Press();
  EXPECT_TRUE(gm->loadingScreen->activeSelf());
  // Retry leaves the selection from SetUp alone, so the same level loads again.
  EXPECT_EQ(MenuManager::instance->selectedLevel, 4);
}

}  // namespace
}  // namespace golf
