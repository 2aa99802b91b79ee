#pragma once
// The ring under the ball that shows it can be played. Hidden while the ball cannot
// be struck; when the ball becomes ready it grows from initialCircleSize to
// finalCircleSize, fading in, and ends fully opaque. While the player aims it
// shrinks back towards initialCircleSize as the pull reaches the cancel offset, and
// after a cancelled aim it grows again from the size it had. It lies flat on the
// ground under the ball, turns with the camera's heading and spins slowly.

#include "platform/core/component.h"
#include "platform/core/coroutine.h"

namespace eng {
class SpriteRenderer;
}

namespace golf {

class PlayerController;

class ReadyCircleMovement : public eng::Component {
 public:
  // Steps of the size-to-opacity table.
  static constexpr int kSteps = 100;

  eng::Ref<PlayerController> playerController;
  eng::Ref<eng::SpriteRenderer> spriteRenderer;
  float circleGrowingSpeed = 2.f;  // scale units per second
  float initialCircleSize = 0.3f;
  float finalCircleSize = 0.6f;
  float circleRotationSpeed = 30.f;  // degrees per second
  float initialCircleOpacity = 0.f;
  float finalCircleOpacity = 1.f;
  float groundOffset = 0.175f;  // below the ball's centre: just above the ground and the tee
  bool isCircleGrowerRunning = false;
  bool circleGrowing = false;
  bool circleGrown = false;
  bool midCancel = false;

  void Start() override;
  void Update() override;
  void OnDisable() override;

  // Shows or hides the ring's sprite (a frozen ball in a match hides it).
  void Visible(bool visible);
  void CheckCircleGrown();
  // The growth sequence, one step per frame.
  eng::Routine CircleGrower();

  // The table scan: walks the size steps from the largest down and leaves in
  // `scan` the fraction of the last step passed whose size is above `size`. A
  // size at or above the top step leaves `scan` as it was.
  void ScanSteps(float size, float& scan) const;
  // The opacity for a scan fraction.
  float OpacityFor(float scan) const;

 private:
  void PlayerReady();
  void RotateCircle();
  void SetAlpha(float alpha);
  void StopGrower();

  eng::CoroutineHandle grower_{};
  float spin_ = 0.f;  // degrees about the ring's own axis
};

}  // namespace golf
