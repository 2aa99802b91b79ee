#pragma once
// The tutorial level of the very first run: the first numbered level with hints that
// follow the player's actions, no shot limit and no offers.

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"

namespace golf {

class GameManager;
class PlayerController;

class Tutorial : public eng::Component {
 public:
  // The tutorial level is being played; set by the start-up scene on the first run.
  static inline bool IsTutorial = false;

  eng::Ref<eng::GameObject> oosPanel, losePanel, dragHere, releaseToShoot;
  eng::Ref<GameManager> gameManager;
  eng::Ref<PlayerController> playerController;
  eng::Event<> _onTutorialLevel;

  bool cond1 = false, cond2 = false, cond3 = false;

  void Start() override;
  void Update() override;
};

}  // namespace golf
