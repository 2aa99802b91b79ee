#pragma once
// Brings the level's controls (the heads-up display panel, GameManager's
// levelUIPanel) back whenever the object it sits on is shown again.

#include "platform/core/component.h"

namespace golf {

class LevelUIContainerActivation : public eng::Component {
 public:
  void OnEnable() override;
};

}  // namespace golf
