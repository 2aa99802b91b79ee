#pragma once
// The game scene's interface over the course: the pause button and panel, the win,
// lose, out-of-shots and end-of-game panels, the lucky-shot start and result panels,
// the praise texts and the loading screen, laid out on a portrait canvas (1080 x 1920
// reference) and wired to the level controller and the panel buttons.
//
// The scene assembly calls it once, after it has created the object that holds
// GameManager, LevelManager and MenuController:
//
//   auto& gm = *holder->AddComponent<golf::GameManager>();   // plus LevelManager, MenuController
//   golf::InGamePanels panels = golf::BuildInGamePanels(gm);
//   gm.playerCam = ...; gm.overlookCam = ...; gm.levelUIPanel = hudPanel;   // the scene's own
//   sceneHelper.uiPanels = panels.coveringPanels;   // GameSceneHelper: presses on the ball wait
//
// It fills every GameManager reference that is an interface element (panels, texts,
// sliders, buttons, tweens, loading screen, praise texts) and leaves the cameras, the
// heads-up display panel and the inventory to the scene.

#include <vector>

#include "platform/core/object.h"

namespace eng {
class GameObject;
}

namespace golf {

class GameManager;

struct InGamePanels {
  eng::Ref<eng::GameObject> canvas;
  // The cover shown over the first frames, then every panel that covers the course;
  // the cover first, as GameSceneHelper expects.
  std::vector<eng::Ref<eng::GameObject>> coveringPanels;
  eng::Ref<eng::GameObject> skipTransitionButton;
};

InGamePanels BuildInGamePanels(GameManager& gameManager);

}  // namespace golf
