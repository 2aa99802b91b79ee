/*
 * Supplies the camera's input axis from touch and drag. Start installs GetAxisCustom as the
 * provider for CameraInput and OnDestroy takes it away. While a shot is being aimed the turn comes
 * from the direction of the pull held by PlayerController; otherwise it comes from the raw pointer
 * movement.
 */
#include "ball/camera_movement.h"

#include "ball/player_controller.h"
#include "platform/core/game_object.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/reflection.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"

namespace golf {

void CameraMovement::Start() {
  camMove = true;
  playerController = GetComponent<PlayerController>();
  playerCam = eng::GameObject::Find("Player Camera");
  if (playerController) target = playerController->potArea;
  // The provider is shared state outside this component, so it captures a Ref and answers 0 once
  // the component is gone.
  eng::CameraInput::SetProvider([self = eng::Ref<CameraMovement>(this)](std::string_view axis) {
    return self ? self->GetAxisCustom(axis) : 0.f;
  });
}

void CameraMovement::OnDestroy() { eng::CameraInput::ResetProvider(); }

float CameraMovement::GetAxisCustom(std::string_view axisName) const {
  if (!camMove) return 0.f;
  // One finger on the screen, held or moving (the held mouse counts as one).
  if (eng::Input::touchCount() != 1) return 0.f;
  const eng::TouchPhase phase = eng::Input::GetTouch(0).phase;
  // The frames in which a touch begins or ends give no turn.
  if (phase != eng::TouchPhase::Moved && phase != eng::TouchPhase::Stationary) return 0.f;
  if (axisName != "Mouse X") return 0.f;
  const PlayerController* pc = playerController.get();
  if (pc && pc->shotStarted) {
    // The heading holds still while the shot is being cancelled or once the ball is in the pot.
    if (pc->isCancelling || pc->hasPot) return 0.f;
    const eng::Vec3 v = pc->originalDistanceCovered;
    const float b = eng::Angle(v, eng::vec::forward);
    if (b > cameraMoveAngle || (b == cameraMoveAngle && v.x <= 0.f)) return 0.f;
    // Falls linearly from maxCamSpeed at angle 0 to minCamSpeed at cameraMoveAngle. With the
    // defaults, 22.5 of 45 degrees gives 2 + (0.5 - 2) * 0.5 = 1.25.
    const float speed = maxCamSpeed + (minCamSpeed - maxCamSpeed) *
                                          eng::Clamp01(b / cameraMoveAngle);
    if (v.x > 0.f) return speed;
    if (v.x < 0.f) return -speed;
    return eng::Input::GetAxis("Mouse X");
  }
  // Not aiming: drag the ground around the ball.
  const float dx = eng::Input::GetAxis("Mouse X");
  if (pc)
    if (eng::Camera* cam = eng::Camera::main()) {
      // Screen y grows upwards, so a smaller pointer y lies below the ball. There the sign flips,
      // because the near and far sides of the ground move in opposite directions across the screen
      // when the view orbits. Without a controller or main camera the movement is passed on
      // unflipped.
      const float ballY = cam->WorldToScreenPoint(pc->transform().position()).y;
      if (eng::Input::mousePosition().y < ballY) return -dx;
    }
  return dx;
}

namespace {
eng::TypeRegistration<CameraMovement> g_move("CameraMovement", [](auto& t) {
  t.Field("minCamSpeed", &CameraMovement::minCamSpeed);
  t.Field("maxCamSpeed", &CameraMovement::maxCamSpeed);
  t.Field("camAdjustSpeed", &CameraMovement::camAdjustSpeed);
  t.Field("cameraMoveAngle", &CameraMovement::cameraMoveAngle);
  t.Field("camVertSpeed", &CameraMovement::camVertSpeed);
  t.Field("camMove", &CameraMovement::camMove);
  t.Field("vertCam", &CameraMovement::vertCam);
  t.Method("CamMove", &CameraMovement::CamMove);
});
}  // namespace

}  // namespace golf
