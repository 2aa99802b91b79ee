// The menu scene as the game loads it: the way back from a finished mode, buying a
// kit, and quick play.
#include "scenes/menu_scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "course/level_table.h"
#include "level/level_manager.h"
#include "menus/kit_selection.h"
#include "menus/menu_controller.h"
#include "menus/menu_manager.h"
#include "menus/mode_selection.h"
#include "menus/rewards_manager.h"
#include "persistence/kits_availability.h"
#include "persistence/mode_save_system.h"
#include "persistence/save_keys.h"
#include "platform/core/application.h"
#include "platform/core/find_objects.h"
#include "platform/core/scene_manager.h"
#include "platform/core/screen.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "scenes/game_scene.h"
#include "scenes/startup_scene.h"
#include "store/coin_pop_up_state_machine.h"
#include "store/coins_controller.h"
#include "support/engine_test.h"

namespace golf {
namespace {

using eng::GameObject;

class MenuSceneTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterStartupScene();
    RegisterMenuScene();
    RegisterGameScene();
  }

  void OpenMenu() {
    eng::SceneManager::LoadSceneImmediate(kMenuSceneIndex);
    Frames(2);
  }

  template <class T>
  T* At(const std::string& path) {
    GameObject* go = GameObject::Find(path);
    return go ? go->GetComponent<T>() : nullptr;
  }

  // Frames until the object at `path` is active, at most `frames`.
  bool WaitFor(const std::string& path, int frames = 300) {
    for (int i = 0; i < frames; ++i) {
      if (GameObject::Find(path)) return true;
      Frames(1);
    }
    return GameObject::Find(path) != nullptr;
  }
};

TEST_F(MenuSceneTest, TheLastLevelOfAModeLandsTheMenuOnTheNextModeUnlocked) {
  SetUpRunServices();
  SetCommandLineSelection(0, kNormalLevelCount);
  eng::SceneManager::LoadSceneImmediate(kGameSceneIndex);
  Frames(2);
  ASSERT_EQ(LevelManager::currentLevel, LevelManager::totalLevels);
  ASSERT_FALSE(ModeSaveSystem::CheckMode(1));
  ASSERT_TRUE(MenuController::instance);
  MenuController::instance->NextLevel();  // the win panel's next-level button

  ASSERT_TRUE(WaitFor("Canvas/Mode Screen")) << "the menu opens on the mode selection";
  Frames(2);
  auto* modes = At<ModeSelection>("Canvas/Mode Screen");
  ASSERT_NE(modes, nullptr);
  EXPECT_EQ(modes->currentMode(), 1);
  EXPECT_TRUE(ModeSaveSystem::CheckMode(1));
  EXPECT_TRUE(GameObject::Find("Canvas/Mode Screen/Select Button")) << "an open mode can be chosen";
  EXPECT_FALSE(RewardsManager::goingToNewMode) << "the hand-over is used once";
}

TEST_F(MenuSceneTest, TooFewCoinsForAKitOpenTheCoinPopUpAndChangeNothing) {
  OpenMenu();
  auto* wallet = At<CoinsController>("Canvas");
  ASSERT_NE(wallet, nullptr);
  wallet->coins = 10;
  GameObject* kitPanel = nullptr;
  for (GameObject* go : scene().GetRootGameObjects())
    if (go->name == "Canvas") kitPanel = &go->transform().Find("Kit Panel")->gameObject();
  ASSERT_NE(kitPanel, nullptr);
  kitPanel->SetActive(true);
  Frames(2);
  auto* kits = At<KitSelection>("Canvas/Kit Panel/Kit Selection");
  ASSERT_NE(kits, nullptr);
  kits->currentKit = 2;  // 400 coins, not owned
  kits->Display();
  ASSERT_TRUE(GameObject::Find("Canvas/Kit Panel/Kit Selection/Card/Face/Buy Button"));
  kits->BuyButton();
  Frames(2);
  EXPECT_TRUE(GameObject::Find("Canvas/Coin Popup/Card/No Coins"));
  EXPECT_FALSE(GameObject::Find("Canvas/Coin Popup/Card/Free Coins"));
  EXPECT_EQ(At<CoinPopUpStateMachine>("Canvas/Coin Popup")->transitionTo,
            CoinPopUpStateMachine::TransitionTo::NO_COIN_POPUP);
  EXPECT_EQ(wallet->coins, 10);
  EXPECT_FALSE(KitsAvailability::CheckAvailableKit("meadow"));

  // With the coins it is bought, and the carousel shows it owned.
  wallet->coins = 450;
  kits->BuyButton();
  EXPECT_EQ(wallet->coins, 50);
  EXPECT_TRUE(KitsAvailability::CheckAvailableKit("meadow"));
  EXPECT_TRUE(GameObject::Find("Canvas/Kit Panel/Kit Selection/Card/Face/Select Button"));
}

TEST_F(MenuSceneTest, QuickPlayFollowsTheRunningLevelThroughTheLoadingScreen) {
  SaveKeys::Level.Set(6);
  SaveKeys::SelectedKit.Set(1);
  OpenMenu();
  auto* quick = At<eng::Button>("Canvas/Main Screen/Quick Play Button");
  ASSERT_NE(quick, nullptr);
  quick->Press();
  EXPECT_EQ(MenuManager::Ensure().selectedMode, 1);
  EXPECT_EQ(MenuManager::Ensure().selectedLevel, 6);
  EXPECT_EQ(MenuManager::Ensure().selectedKit, 1);
  EXPECT_TRUE(GameObject::Find("Canvas/Loading Screen"));
  ASSERT_TRUE(WaitFor("Game Manager", 60)) << "the loading screen opens the game scene";
  EXPECT_EQ(LevelManager::currentLevel, 6);
}

// The first run's welcome panel points to the privacy policy and opens it on a press.
TEST_F(MenuSceneTest, TheWelcomePanelOpensThePrivacyPolicy) {
  std::vector<std::string> opened;
  eng::Application::SetUrlOpener([&opened](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  eng::SceneManager::LoadSceneImmediate(kStartupSceneIndex);
  Frames(2);
  auto* policy = At<eng::Button>("Canvas/Privacy Panel/Card/Policy Button");
  ASSERT_NE(policy, nullptr);
  policy->Press();
  eng::Application::SetUrlOpener(nullptr);
  EXPECT_EQ(opened, std::vector<std::string>{"https://minigolf.example.com/privacy"});
  // The panel stays until the player accepts.
  EXPECT_TRUE(GameObject::Find("Canvas/Privacy Panel"));
}

// Every control of the main screen sits whole on the screen, on a phone, a tall phone and
// a landscape window: a control that pokes past an edge is cut off where the player sees it.
TEST_F(MenuSceneTest, EveryMainScreenControlLiesWholeOnTheScreen) {
  const struct { int w, h; } kScreens[] = {{540, 960}, {1080, 2400}, {1280, 720}};
  for (const auto& screen : kScreens) {
    eng::Screen::width = screen.w;
    eng::Screen::height = screen.h;
    OpenMenu();
    int checked = 0;
    for (eng::Button* button : eng::FindObjectsOfType<eng::Button>(false)) {
      const auto* rect = button->gameObject().GetComponent<eng::RectTransform>();
      if (!rect) continue;
      const eng::Rect r = rect->worldRect();
      ++checked;
      const std::string where = button->gameObject().name + " on " + std::to_string(screen.w) +
                                "x" + std::to_string(screen.h);
      EXPECT_GE(r.xMin(), -0.5f) << where;
      EXPECT_GE(r.yMin(), -0.5f) << where;
      EXPECT_LE(r.xMax(), screen.w + 0.5f) << where;
      EXPECT_LE(r.yMax(), screen.h + 0.5f) << where;
    }
    EXPECT_GT(checked, 5) << "the main screen's buttons were found";
  }
}

// The lucky-shot tile: its play and watch badges sit inside the tile, clear of the
// quick-play button above, and the status line ("Lucky Shot Available!", or the
// countdown) fits on one line inside the tile's margins.
TEST_F(MenuSceneTest, LuckyShotTileKeepsItsBadgesAndStatusInside) {
  const struct { int w, h; } kScreens[] = {{540, 960}, {1080, 2400}, {1280, 720}};
  for (const auto& screen : kScreens) {
    eng::Screen::width = screen.w;
    eng::Screen::height = screen.h;
    OpenMenu();
    const std::string where = std::to_string(screen.w) + "x" + std::to_string(screen.h);
    const std::string tilePath = "Canvas/Main Screen/Tiles/Lucky Shot Tile";
    auto* tile = At<eng::RectTransform>(tilePath);
    auto* quick = At<eng::RectTransform>("Canvas/Main Screen/Quick Play Button");
    ASSERT_NE(tile, nullptr) << where;
    ASSERT_NE(quick, nullptr) << where;
    const eng::Rect t = tile->worldRect(), q = quick->worldRect();
    for (const char* badge : {"Play Badge", "Watch Badge"}) {
      // Found under the tile whether shown or hidden (one of the two always is).
      eng::Transform* found = tile->gameObject().transform().Find(badge);
      auto* rect = found ? found->gameObject().GetComponent<eng::RectTransform>() : nullptr;
      ASSERT_NE(rect, nullptr) << badge << " on " << where;
      const eng::Rect b = rect->worldRect();
      EXPECT_GE(b.xMin(), t.xMin()) << badge << " on " << where;
      EXPECT_LE(b.xMax(), t.xMax()) << badge << " on " << where;
      EXPECT_GE(b.yMin(), t.yMin()) << badge << " on " << where;
      EXPECT_LE(b.yMax(), t.yMax()) << badge << " on " << where;
      EXPECT_LT(b.yMax(), q.yMin()) << badge << " under the quick-play button on " << where;
    }
    auto* status = At<eng::Text>(tilePath + "/Status");
    ASSERT_NE(status, nullptr) << where;
    auto* statusRect = status->gameObject().GetComponent<eng::RectTransform>();
    for (const char* text : {"Lucky Shot Available!", "FREE Shot Available!", "23 : 59 : 07"}) {
      status->SetText(text);
      EXPECT_LE(status->preferredWidth(), statusRect->rect().width) << text << " on " << where;
      EXPECT_LT(statusRect->rect().width, tile->rect().width) << where;
    }
  }
}

}  // namespace
}  // namespace golf
