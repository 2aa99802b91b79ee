#pragma once
// The hole's flag rises while the ball rests near the hole and sinks back once the
// ball is holed or rolls away, between where it stands at start and one unit above.
// `flagSpeed` is the step of one frame at 60 frames a second; the step follows the
// frame time, so the flag moves as fast at any frame rate.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace golf {

class PlayerController;

class FlagMovement : public eng::Component {
 public:
  static constexpr float kReferenceFrameRate = 60.f;

  eng::Ref<PlayerController> playerController;  // the ball's, found at start
  eng::Vec3 flagInitialPosition{0, 0, 0};
  eng::Vec3 flagFinalPosition{0, 0, 0};
  float flagSpeed = 0.02f;  // world units per frame at 60 frames a second

  void Start() override;
  void Update() override;
};

}  // namespace golf
