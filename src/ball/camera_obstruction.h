#pragma once

#include "platform/core/component.h"

namespace golf {

class PlayerController;

// Keeps the ball visible through course objects that stand in the camera's way.
class CameraObstruction : public eng::Component {
 public:
  static inline eng::Ref<CameraObstruction> instance;
  eng::Ref<PlayerController> playerController;
  float sphereCastRadius = 0.2f;

  void Start() override;
};

}  // namespace golf
