/*
 * On enable, shows the manager's level controls by passing on this object's own active flag;
 * without a game manager nothing happens.
 */
#include "level/level_ui_container_activation.h"

#include "level/game_manager.h"
#include "menus/panel_widgets.h"
#include "platform/core/reflection.h"

namespace golf {

namespace {
eng::TypeRegistration<LevelUIContainerActivation> reg("LevelUIContainerActivation", [](auto&) {});
}  // namespace

void LevelUIContainerActivation::OnEnable() {
  if (GameManager* gm = GameManager::instance.get())
    widgets::SetActive(gm->levelUIPanel, gameObject().activeSelf());
}

}  // namespace golf
