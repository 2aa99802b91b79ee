// Once a level is over its course is removed; the ball must not fall through the
// space it leaves and be put back again and again behind the end panel.
#include <gtest/gtest.h>

#include "ball/player_controller.h"
#include "level/level_manager.h"
#include "menus/menu_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/physics/rigidbody.h"
#include "scenes/game_scene.h"
#include "support/engine_test.h"

namespace golf {
namespace {

class LevelEndTest : public testing_support::EngineTest {};

TEST_F(LevelEndTest, TheBallStaysPutOnceTheCourseIsRemoved) {
  RegisterGameScene();
  SetCommandLineSelection(0, 1);
  eng::SceneManager::LoadSceneImmediate(kGameSceneIndex);
  Frames(2);
  eng::GameObject* player = eng::GameObject::Find("Player");
  ASSERT_NE(player, nullptr);
  eng::GameObject* playerCam = eng::GameObject::Find("Player Camera");
  ASSERT_NE(playerCam, nullptr);
  const eng::Vec3 start = player->transform().position();

  // What the win and lose sequences do when their panel opens.
  LevelManager::instance->DestroyLevelObjects();
  playerCam->SetActive(false);  // the end panel shows instead of the course
  Frames(180);
  EXPECT_TRUE(LevelManager::instance->levelEnded());
  EXPECT_NEAR(player->transform().position().y, start.y, 1e-3f) << "the ball does not fall";
  EXPECT_TRUE(player->GetComponent<eng::Rigidbody>()->isKinematic());
  EXPECT_FALSE(playerCam->activeSelf()) << "the player camera stays off behind the panel";
}

}  // namespace
}  // namespace golf
