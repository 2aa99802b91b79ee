/*
 * Turns the player's touches and the state of the shot into motion of the orbiting camera. Two
 * paths reach the rig: the rig pulls its heading input through the provider that Start installs,
 * while Update pushes the swing towards the hole and the vertical value straight into it. Both
 * read the shot flags on PlayerController, and the angle and speed formulas come from
 * camera_rules. The provider is process-wide, so g_providerOwner records which component installed
 * it last, and OnDestroy removes it only for that one.
 */
#include "camera/camera_movement.h"

#include <algorithm>

#include "ball/player_controller.h"
#include "camera/camera_rules.h"
#include "level/game_manager.h"
#include "level/game_names.h"
#include "level/level_type.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/game_object.h"
#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"

namespace golf {

namespace {

// The component whose provider the rigs read (one at a time: the latest started).
const CameraMovement* g_providerOwner = nullptr;
eng::ResetHook g_reset{"CameraMovement", [] { g_providerOwner = nullptr; }};

bool LuckyShotLevel() { return LevelType::type == LevelType::Type::LUCKY_SHOT; }

}  // namespace

void CameraMovement::SetUpRig(eng::OrbitCamera& rig) {
  rig.xAxis.inputAxisName = "Mouse X";
  // GetAxisCustom returns degrees already worked out for this frame, so the axis must take them as
  // a displacement; read as a speed they would be scaled by time again.
  rig.xAxis.inputKind = eng::AxisInput::Displacement;
  rig.xAxis.maxSpeed = 1.f;
  rig.yAxis.inputAxisName = "";
  rig.yAxis.value = 0.5f;
  rig.lowOrbit = {0.8f, 3.5f};
  rig.middleOrbit = {3.0f, 3.8f};
  rig.highOrbit = {4.2f, 3.4f};
  rig.lookAtOffset = {0, 0.3f, 0};
  rig.lookAhead = 1.0f;
}

void CameraMovement::Start() {
  camMove = true;
  playerController = GetComponent<PlayerController>();
  if (eng::GameObject* rig = eng::GameObject::Find(objects::kPlayerCamera))
    playerCam = rig->GetComponent<eng::OrbitCamera>();
  // Widens the view but keeps a rig that is already wider: with the default 74, a rig at 60 opens
  // to 74 and one at 80 stays at 80.
  if (playerCam && LevelType::type == LevelType::Type::MINI_GAME)
    playerCam->fieldOfView = std::max(playerCam->fieldOfView, miniGameFieldOfView);
  ResolveTarget();
  g_providerOwner = this;
  // The provider can be called after this component is gone, so it holds a Ref and answers 0 once
  // that is empty.
  eng::CameraInput::SetProvider([self = eng::Ref<CameraMovement>(this)](std::string_view axis) {
    return self ? self->GetAxisCustom(axis) : 0.f;
  });
}

void CameraMovement::OnDestroy() {
  // A newer ball's provider stays.
  if (g_providerOwner != this) return;
  g_providerOwner = nullptr;
  eng::CameraInput::ResetProvider();
}

// Keeps a target that is still alive, so repeated calls are cheap; the player controller's own pot
// area is preferred to the search by tag.
void CameraMovement::ResolveTarget() {
  if (target) return;
  if (playerController && playerController->potArea)
    target = playerController->potArea;
  else
    target = eng::GameObject::FindWithTag(tags::kPotArea);
}

eng::GameObject* CameraMovement::ShotsPanel() {
  if (!shotsPanel && playerController && playerController->gameManager)
    shotsPanel = playerController->gameManager->outOfShotsPanel;
  return shotsPanel.get();
}

bool CameraMovement::PressHeld() {
  return eng::Input::GetMouseButton(0) || eng::Input::touchCount() > 0;
}

// ---- the rig's input ------------------------------------------------------------

float CameraMovement::GetAxisCustom(std::string_view axisName) const {
  // Silences the finger's input alone; the swing and the vertical motion in Update go on.
  if (!camMove) return 0.f;
  // Exactly one finger on the screen, moving or held (the held mouse is one).
  if (eng::Input::touchCount() != 1) return 0.f;
  const eng::TouchPhase phase = eng::Input::GetTouch(0).phase;
  if (phase != eng::TouchPhase::Moved && phase != eng::TouchPhase::Stationary) return 0.f;
  // The vertical value is driven only by the rise and fall.
  if (axisName != "Mouse X") return 0.f;

  const float dx = DragDegrees(eng::Input::GetTouch(0).deltaPosition.x);
  const PlayerController* pc = playerController.get();
  if (pc && pc->shotStarted) {
    if (pc->isCancelling || pc->hasPot) return 0.f;
    // Aiming sideways turns the camera at a steady rate; a drag with no sideways
    // part yet follows the finger.
    const eng::Vec3& v = pc->originalDistanceCovered;
    const float in = camera_rules::AimingInput(v, minCamSpeed, maxCamSpeed, cameraMoveAngle, dx);
    // With v.x at 0 the input is the finger's own degrees and passes unchanged. Otherwise it is a
    // rate and needs the frame time: an input of 0.3 at the default 300 is 90 degrees per second,
    // or 1.5 degrees in a 1/60 s frame.
    return v.x == 0.f ? in : in * aimTurnRate * eng::Time::deltaTime;
  }
  // Not aiming: the finger drags the ground around the ball.
  if (!attached()) return dx;
  eng::Camera* cam = eng::Camera::main();
  // Without a main camera the ball's height on screen is unknown, so the plain drag is used.
  if (!cam) return dx;
  const float ballY = cam->WorldToScreenPoint(transform().position()).y;
  return camera_rules::OrbitDragInput(dx, eng::Input::mousePosition().y, ballY);
}

// At the default 180 degrees, a 270 pixel drag on a 1080 by 1920 screen gives 270 / 1080 * 180 =
// 45 degrees. The guard avoids dividing by zero while the screen has no size.
float CameraMovement::DragDegrees(float pixels) const {
  const int shortSide = std::min(eng::Screen::width, eng::Screen::height);
  if (shortSide <= 0) return 0.f;
  return pixels / float(shortSide) * orbitDegreesPerSwipe;
}

// ---- every frame ----------------------------------------------------------------

void CameraMovement::Update() {
  LookForward();
  VerticalMove();
}

void CameraMovement::LookForward() {
  if (LuckyShotLevel()) return;
  PlayerController* pc = playerController.get();
  if (!pc || !pc->nearPot || pc->hasPot || !pc->shotReady) return;
  // Held back while the panel is up; resumed once it is hidden.
  if (eng::GameObject* panel = ShotsPanel(); panel && panel->activeInHierarchy()) return;
  // A hole that was not found at the start, or has been destroyed since, is looked up again here.
  ResolveTarget();
  eng::OrbitCamera* rig = playerCam.get();
  if (!target || !rig) return;

  const eng::Vec3 ball = transform().position();
  const eng::Vec2 toHole = camera_rules::FlatDirection(ball, target->transform().position());
  // The two flat directions agree when the camera stands behind the ball on the line to the hole.
  const eng::Vec2 toBall = camera_rules::FlatDirection(rig->transform().position(), ball);
  const float angle = camera_rules::SwingAngle(toHole, toBall);
  if (angle != 0.f && !pc->lookingForward && !pc->shotStarted && !PressHeld()) {
    // The step is proportional to the remaining error, so the swing slows as it closes in: 20
    // degrees off at the default 1.5 turns 30 degrees per second, or 0.5 degrees in a 1/60 s
    // frame.
    rig->SetHeading(rig->heading() + angle * camAdjustSpeed * eng::Time::deltaTime);
  } else {
    // Behind the ball already, or the player took over: no more swing until the
    // next shot clears the latch.
    pc->lookingForward = true;
  }
}

void CameraMovement::VerticalMove() {
  if (LuckyShotLevel()) return;
  const PlayerController* pc = playerController.get();
  eng::OrbitCamera* rig = playerCam.get();
  if (!pc || !rig) return;
  // Both motions step from the rig's current value, so a change of direction midway carries on
  // from where the camera is, without a jump.
  switch (camera_rules::VerticalMotion(pc->nearPot, pc->shotReady, vertCam)) {
    case camera_rules::Vertical::Rise:
      rig->SetVerticalValue(
          camera_rules::Rise(rig->verticalValue(), camVertSpeed, eng::Time::deltaTime));
      break;
    case camera_rules::Vertical::Fall:
      rig->SetVerticalValue(
          camera_rules::Fall(rig->verticalValue(), camVertSpeed, eng::Time::deltaTime));
      break;
    case camera_rules::Vertical::Hold:
      break;
  }
}

namespace {
// playerController, playerCam and target are not registered, since Start and ResolveTarget fill
// them.
eng::TypeRegistration<CameraMovement> g_move("CameraMovement", [](auto& t) {
  t.Field("shotsPanel", &CameraMovement::shotsPanel);
  t.Field("minCamSpeed", &CameraMovement::minCamSpeed);
  t.Field("maxCamSpeed", &CameraMovement::maxCamSpeed);
  t.Field("camAdjustSpeed", &CameraMovement::camAdjustSpeed);
  t.Field("cameraMoveAngle", &CameraMovement::cameraMoveAngle);
  t.Field("camVertSpeed", &CameraMovement::camVertSpeed);
  t.Field("camMove", &CameraMovement::camMove);
  t.Field("aimTurnRate", &CameraMovement::aimTurnRate);
  t.Field("orbitDegreesPerSwipe", &CameraMovement::orbitDegreesPerSwipe);
  t.Field("miniGameFieldOfView", &CameraMovement::miniGameFieldOfView);
  // Run-time state, for probes.
  t.Field("vertCam", &CameraMovement::vertCam);
  t.Method("CamMove", &CameraMovement::CamMove);
});
}  // namespace

}  // namespace golf
