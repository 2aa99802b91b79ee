/*
 * Drives the first-run hints by polling the player controller each frame and switching two hint
 * objects as the ball goes from ready to aiming to rolling. Start activates the player and fires
 * the tutorial event; Update does nothing until the manager says the player is active. Outside the
 * tutorial both leave the hints alone.
 */
#include "level/tutorial.h"

#include "ball/player_controller.h"
#include "level/game_manager.h"
#include "menus/panel_widgets.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"

namespace golf {

namespace {
eng::ResetHook resetFlag{"Tutorial", [] { Tutorial::IsTutorial = false; }};
eng::TypeRegistration<Tutorial> reg("Tutorial", [](auto& t) {
  t.Field("oosPanel", &Tutorial::oosPanel);
  t.Field("losePanel", &Tutorial::losePanel);
  t.Field("dragHere", &Tutorial::dragHere);
  t.Field("releaseToShoot", &Tutorial::releaseToShoot);
  t.Field("gameManager", &Tutorial::gameManager);
  t.Field("playerController", &Tutorial::playerController);
});
}  // namespace

void Tutorial::Start() {
  // Filled in even outside the tutorial, but a reference set beforehand is kept.
  if (!gameManager) gameManager = GameManager::instance;
  if (!IsTutorial) return;
  _onTutorialLevel.Invoke();
  // The tutorial does not wait for the opening camera move.
  if (gameManager) gameManager->playerActive = true;
}

void Tutorial::Update() {
  if (!IsTutorial || !gameManager || !gameManager->playerActive) return;
  // Looked up here rather than in Start, and retried each frame until the manager has a player
  // with a controller.
  if (!playerController && gameManager->player)
    playerController = gameManager->player->GetComponent<PlayerController>();
  if (!playerController) return;
  const bool ready = playerController->shotReady;
  const bool aiming = playerController->shotStarted;
  // The three flags remember which state was last shown, so each branch logs and switches the
  // hints once on entering its state. The remaining combination, aiming while not ready, changes
  // nothing.
  if (ready && !aiming && !cond1) {
    cond1 = true, cond2 = false, cond3 = false;
    eng::Log::Info("tutorial", "Player Ready");
    widgets::SetActive(dragHere, true);
    widgets::SetActive(releaseToShoot, false);
  } else if (ready && aiming && !cond2) {
    cond1 = false, cond2 = true, cond3 = false;
    eng::Log::Info("tutorial", "Shot Started");
    widgets::SetActive(dragHere, false);
    widgets::SetActive(releaseToShoot, true);
  } else if (!ready && !aiming && !cond3) {
    cond1 = false, cond2 = false, cond3 = true;
    eng::Log::Info("tutorial", "Rolling...");
    widgets::SetActive(dragHere, false);
    widgets::SetActive(releaseToShoot, false);
  }
  // Runs after the state branches, so an open panel also hides a hint switched on in this same
  // frame.
  if (widgets::IsActive(oosPanel) || widgets::IsActive(losePanel)) {
    widgets::SetActive(dragHere, false);
    widgets::SetActive(releaseToShoot, false);
  }
}

}  // namespace golf
