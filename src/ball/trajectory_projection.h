#pragma once
// The line that shows, while aiming, where the ball will go.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace eng {
class LineRenderer;
}

namespace golf {

class PlayerController;

class TrajectoryProjection : public eng::Component {
 public:
  int trajectoryLength = 10;    // points of the line = simulated steps
  float forceMultiplier = 1.f;  // set by the kit set-up from trajectoryLength
  float nearPotForce = 1.f;
  eng::Ref<eng::LineRenderer> lr;
  eng::Ref<PlayerController> playerController;

  void Start() override;
  void SetTrajectory(float impactForce, float lerpNormalized, eng::Vec3 distanceCovered);
  void KillDots();
};

}  // namespace golf
