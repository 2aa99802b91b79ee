#pragma once
// Drives the orbiting player camera around the ball. On the ball's
// object, beside its PlayerController:
//   - it answers the orbit rig's input axes (GetAxisCustom, installed as the
//     process-wide camera input provider when it starts): a one-finger drag turns
//     the heading ("Mouse X"), the aiming cone turns it while the player aims
//     sideways, and nothing else drives the rig;
//   - every frame it swings the camera behind the ball towards the hole while the
//     ball rests near it (until the player touches the screen or aims), and then
//     raises the camera to the high orbit near the hole and lowers it to the
//     middle one away from it.
// Nothing happens in a lucky-shot level but the drag.

#include <string_view>

#include "platform/core/component.h"

namespace eng {
class OrbitCamera;
}

namespace golf {

class PlayerController;

class CameraMovement : public eng::Component {
 public:
  // Resolved when the component starts.
  eng::Ref<PlayerController> playerController;
  eng::Ref<eng::OrbitCamera> playerCam;  // the rig on "Player Camera"
  eng::Ref<eng::GameObject> target;      // the hole's "Pot Area"
  // While it is shown the swing behind the ball waits. When none is set, the
  // level controller's out-of-shots panel is used.
  eng::Ref<eng::GameObject> shotsPanel;

  // Run-time state.
  bool vertCam = false;  // rising towards the high orbit

  // Tuning (the template's values are the ones played).
  float minCamSpeed = 0.1f;       // orbit input at the edge of the aiming cone
  float maxCamSpeed = 0.3f;       // ... and at its centre
  float camAdjustSpeed = 1.5f;    // heading change per second per degree of error
  float cameraMoveAngle = 120.f;  // half-width of the aiming cone, degrees
  float camVertSpeed = 0.6f;      // rate of the vertical value, per second
  bool camMove = true;            // the rig's input is enabled
  // Degrees of heading per second for an aiming-cone input of 1.
  float aimTurnRate = 300.f;
  // Degrees a drag across the screen's shorter side turns the camera. The drag is
  // measured as a share of the screen, so the same swipe turns the same angle at any
  // frame rate and any resolution.
  float orbitDegreesPerSwipe = 180.f;
  // A mini-game's targets spread across the course's whole width, its cups out in the
  // far corners: the ball's camera opens wider there so that every target is in view
  // from the tee. Only the picture changes; the aim follows the camera's heading alone.
  float miniGameFieldOfView = 74.f;

  // Sets up the orbit rig the ball's camera runs on: the heading follows "Mouse X"
  // as a displacement in degrees, the vertical value only follows the rise and
  // fall, and the three orbits frame the ball and the way ahead.
  static void SetUpRig(eng::OrbitCamera& rig);

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void CamMove(bool move) { camMove = move; }

  // What the orbit rig reads for an input axis: only "Mouse X" is ever non-zero,
  // and it is the heading change of this frame in degrees (the rig adds it as it is).
  float GetAxisCustom(std::string_view axisName) const;
  // The heading change, in degrees, for a finger moving `pixels` sideways.
  float DragDegrees(float pixels) const;

  // The two per-frame steps, in the order Update runs them.
  void LookForward();
  void VerticalMove();

  // Whether a press is held (the primary mouse button or any touch).
  static bool PressHeld();

 private:
  eng::GameObject* ShotsPanel();
  void ResolveTarget();
};

}  // namespace golf
