#include "menus/game_scene_helper.h"

#include "level/level_type.h"
#include "platform/core/reflection.h"

namespace golf {

namespace {
eng::TypeRegistration<GameSceneHelper> reg("GameSceneHelper", [](auto& t) {
  t.Field("overlookCam", &GameSceneHelper::overlookCam);
  t.Field("playerCam", &GameSceneHelper::playerCam);
  t.Field("cinBrain", &GameSceneHelper::cinBrain);
  t.Field("skipButton", &GameSceneHelper::skipButton);
  t.Field("uiPanels", &GameSceneHelper::uiPanels);
});
}  // namespace

void GameSceneHelper::Start() { StartCoroutine(LevelStart()); }

bool GameSceneHelper::CheckUIHovering() const {
  for (const auto& panel : uiPanels)
    if (panel && panel->activeInHierarchy()) return true;
  return false;
}

eng::Routine GameSceneHelper::LevelStart() {
  co_await eng::WaitForSeconds{0.25f};
  if (!uiPanels.empty() && uiPanels[0]) uiPanels[0]->SetActive(false);
  co_await eng::WaitForSeconds{0.1f};
  if (LevelType::type == LevelType::Type::LUCKY_SHOT && skipButton) skipButton->SetActive(false);
}

}  // namespace golf
