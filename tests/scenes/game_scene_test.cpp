// The game scene as the game loads it: which objects it holds, how they are bound,
// and a level played through the ball's own press, drag and release.
#include "scenes/game_scene.h"

#include <gtest/gtest.h>

#include <string>

#include "ball/heads_up_display.h"
#include "ball/player_controller.h"
#include "course/level_table.h"
#include "level/game_manager.h"
#include "level/level_manager.h"
#include "menus/menu_manager.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/scene_manager.h"
#include "platform/input/pointer_event.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/ui/text.h"
#include "support/engine_test.h"

namespace {

using eng::GameObject;
using eng::Vec2;
using eng::Vec3;

class GameSceneTest : public testing_support::EngineTest {
 protected:
  void Load(int level) {
    golf::RegisterGameScene();
    golf::SetCommandLineSelection(0, level);
    eng::SceneManager::LoadSceneImmediate(golf::kGameSceneIndex);
    Frames(1);  // every component has started
    player = GameObject::Find("Player");
    ASSERT_NE(player, nullptr);
    pc = player->GetComponent<golf::PlayerController>();
    hud = player->GetComponent<golf::HeadsUpDisplay>();
    ASSERT_NE(pc, nullptr);
    ASSERT_NE(hud, nullptr);
  }

  // Frames until the ball may be struck (the opening delay included).
  void WaitUntilReady(int maxFrames = 900) {
    Frames(1);
    for (int i = 0; i < maxFrames && !pc->shotReady; ++i) Frames(1);
    ASSERT_TRUE(pc->shotReady);
  }

  // Press on the ball, pull by `drag` pixels over a few frames, let go.
  void Shot(Vec2 drag) {
    const Vec3 s = eng::Camera::main()->WorldToScreenPoint(player->transform().position());
    const Vec2 at{s.x, s.y};
    auto event = [&](Vec2 p) {
      eng::PointerEventData e;
      e.position = p;
      e.pressPosition = at;
      return e;
    };
    pc->OnPointerDown(event(at));
    Frames(1);
    for (int i = 1; i <= 10; ++i) {
      pc->OnDrag(event(at + drag * (float(i) / 10.f)));
      Frames(1);
    }
    pc->OnPointerUp(event(at + drag));
    // The club swings into the ball over a few frames.
    for (int i = 0; i < 120 && pc->dragger->activeSelf(); ++i) Frames(1);
    Frames(2);
  }

  GameObject* player = nullptr;
  golf::PlayerController* pc = nullptr;
  golf::HeadsUpDisplay* hud = nullptr;
};

TEST_F(GameSceneTest, HoldsTheBallItsCamerasAndTheLevelObjects) {
  Load(2);
  // The ball's children, in the order its components rely on.
  const char* children[] = {"GFx", "Dragger", "Spark", "Fall",         "Hit",
                            "Win", "Force",   "HUD",   "Ready Circle", "Trail"};
  for (const char* name : children) EXPECT_NE(player->transform().Find(name), nullptr) << name;
  eng::Transform* dragger = player->transform().Find("Dragger");
  ASSERT_GT(dragger->childCount(), 0);
  EXPECT_EQ(dragger->GetChild(0)->gameObject().name, "Club");
  EXPECT_EQ(pc->club.get(), &dragger->GetChild(0)->gameObject());
  EXPECT_TRUE(pc->draggerRenderer);
  EXPECT_TRUE(pc->rb);

  GameObject* holder = GameObject::Find("Game Manager");
  ASSERT_NE(holder, nullptr);
  auto* gm = holder->GetComponent<golf::GameManager>();
  auto* lm = holder->GetComponent<golf::LevelManager>();
  ASSERT_NE(gm, nullptr);
  ASSERT_NE(lm, nullptr);
  EXPECT_EQ(pc->gameManager.get(), gm);
  EXPECT_EQ(golf::LevelManager::currentLevel, 2);

  auto* playerCam = GameObject::Find("Player Camera");
  ASSERT_NE(playerCam, nullptr);
  EXPECT_EQ(pc->playerCamera.get(), playerCam);
  EXPECT_EQ(playerCam->GetComponent<eng::OrbitCamera>()->follow.get(), player);
  EXPECT_EQ(gm->playerCam.get(), playerCam);
  EXPECT_TRUE(gm->levelUIPanel);
  EXPECT_TRUE(pc->potArea);

  // The ball stands on the course's tee, which is also the first place a fall
  // goes back to.
  ASSERT_TRUE(lm->playerPosition);
  const Vec3 tee = lm->playerPosition->transform().position();
  EXPECT_NEAR(eng::Distance(player->transform().position(), tee), 0.f, 1e-3f);
  ASSERT_EQ(pc->_previousPositions.size(), 1u);
  EXPECT_NEAR(eng::Distance(pc->_previousPositions.front(), tee), 0.f, 1e-3f);

  // The heads-up display counts against the level's allowance.
  Frames(2);
  const int allowed = golf::LevelShotPairs()[1].allowedShots;
  EXPECT_EQ(hud->shotsAllowed, allowed);
  ASSERT_TRUE(hud->shotsUIText);
  EXPECT_EQ(hud->shotsUIText->text,
            "Shots " + std::to_string(allowed) + "/" + std::to_string(allowed));
  ASSERT_TRUE(hud->levelText);
  EXPECT_EQ(hud->levelText->text, "01");
}

TEST_F(GameSceneTest, TheBallWaitsForTheOpeningMoveThenAStraightPuttHolesLevelOne) {
  Load(1);
  Frames(60);
  EXPECT_FALSE(pc->shotReady);  // the opening camera move is still running
  WaitUntilReady();
  const Vec3 hole = pc->potArea->transform().position();
  const Vec3 start = player->transform().position();
  // Level 1 is a straight lane: the hole is straight ahead of the camera.
  ASSERT_NEAR(hole.x, start.x, 0.1f);
  int pots = 0;
  pc->_onPot.AddListener([&] { ++pots; });
  for (int shot = 0; shot < 3 && !pc->hasPot; ++shot) {
    Shot({0, -135});
    for (int i = 0; i < 900 && !pc->shotReady && !pc->hasPot; ++i) Frames(1);
  }
  EXPECT_TRUE(pc->hasPot);
  Frames(2);
  EXPECT_EQ(pots, 1);
  EXPECT_LE(hud->ShotsPlayed, 3);
}

}  // namespace
