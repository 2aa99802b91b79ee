#pragma once
// The damping of the preview's simulated ball, re-tuned once a frame from the ground
// under it. It rolls with drag 1 on every surface and, away from the hole, falls
// asleep at a far higher energy than the real ball, so a preview line settles
// quickly; in pipes and spirals it keeps rolling freely.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace eng {
class Rigidbody;
}

namespace golf {

class PlayerController;

class PhysicsPlayer : public eng::Component {
 public:
  // Sleep threshold on course ground away from the hole.
  static constexpr float kFarSleepThreshold = 25.f;

  eng::Ref<PlayerController> playerController;
  eng::Ref<eng::Rigidbody> rb;
  float potAreaRadius = 0.f;  // the player's inner zone around the hole

  void Start() override;
  void Update() override;
  // The settings for the ground at the simulated ball's current position.
  void Retune();
};

}  // namespace golf
