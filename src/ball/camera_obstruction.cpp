/*
 * Start publishes the component as the shared instance, replacing any earlier one, and looks up
 * the PlayerController on the same object.
 */
#include "ball/camera_obstruction.h"

#include "ball/player_controller.h"
#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"

namespace golf {

void CameraObstruction::Start() {
  instance = this;
  playerController = GetComponent<PlayerController>();
}

namespace {
eng::TypeRegistration<CameraObstruction> g_reg("CameraObstruction", [](auto& t) {
  t.Field("sphereCastRadius", &CameraObstruction::sphereCastRadius);
});
// The static reference is not tied to a scene, so the reset hook clears it.
eng::ResetHook g_reset{"CameraObstruction", [] { CameraObstruction::instance.reset(); }};
}  // namespace

}  // namespace golf
