#pragma once
// Starts a level's view (the cover over the first frames is lifted, and the camera
// flies from the overview to the ball) and tells the shot controller whether an
// interface panel covers the screen.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace golf {

class GameSceneHelper : public eng::Component {
 public:
  eng::Ref<eng::GameObject> overlookCam, playerCam, cinBrain, skipButton;
  // The first panel is the cover shown at scene start.
  std::vector<eng::Ref<eng::GameObject>> uiPanels;

  void Start() override;
  // True while any listed panel is open.
  bool CheckUIHovering() const;

 private:
  eng::Routine LevelStart();
  eng::Routine RemoveCover();
};

}  // namespace golf
