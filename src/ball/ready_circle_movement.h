#pragma once
// The ring under the ball that shows it can be played: hidden while the ball cannot
// be struck, shown when it can, facing the way the camera looks.

#include "platform/core/component.h"

namespace eng {
class SpriteRenderer;
}

namespace golf {

class PlayerController;

class ReadyCircleMovement : public eng::Component {
 public:
  eng::Ref<PlayerController> playerController;
  eng::Ref<eng::SpriteRenderer> spriteRenderer;
  float circleGrowingSpeed = 2.f;
  float initialCircleSize = 0.3f;
  float finalCircleSize = 0.6f;
  float circleRotationSpeed = 30.f;
  float initialCircleOpacity = 0.f;
  float finalCircleOpacity = 1.f;
  bool isCircleGrowerRunning = false;
  bool circleGrowing = false;
  bool circleGrown = false;
  bool midCancel = false;

  void Start() override;
  void Update() override;
  void Visible(bool visible);
  void CheckCircleGrown();
};

}  // namespace golf
