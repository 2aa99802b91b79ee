/*
 * Moves the ball and the player camera back to two class-wide points and stops the ball. The
 * ball's point doubles as the flag for whether anything is saved, and a reset hook registered
 * below empties both points through Clear.
 */
#include "ball/restore_player_position.h"

#include "ball/player_controller.h"
#include "level/game_names.h"
#include "platform/core/game_object.h"
#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"
#include "platform/physics/rigidbody.h"

namespace golf {

void RestorePlayerPosition::Clear() {
  restorePlayerPosition = eng::Vec3(0);
  restoreCameraPosition = eng::Vec3(0);
}

void RestorePlayerPosition::Start() { playerController = GetComponent<PlayerController>(); }

void RestorePlayerPosition::RestorePosition() {
  // A squared length under 1e-10 means within 0.00001 of the world origin, which counts as nothing
  // saved. Only the ball's point is tested.
  if (eng::SqrMagnitude(restorePlayerPosition) < 1e-10f) return;
  eng::GameObject* camera = playerController && playerController->playerCamera
                                ? playerController->playerCamera.get()
                                : eng::GameObject::Find(objects::kPlayerCamera);
  // The camera is switched off for the move so that it cuts rather than sweeps.
  if (camera) camera->SetActive(false);
  transform().SetPosition(restorePlayerPosition);
  if (camera) camera->transform().SetPosition(restoreCameraPosition);
  // Setting the position leaves the velocities alone, so without this the ball would carry on
  // moving from the restored spot.
  if (auto* rb = GetComponent<eng::Rigidbody>()) {
    rb->SetVelocity(eng::Vec3(0));
    rb->SetAngularVelocity(eng::Vec3(0));
  }
  if (camera) camera->SetActive(true);
}

namespace {
eng::TypeRegistration<RestorePlayerPosition> g_reg("RestorePlayerPosition", [](auto& t) {
  t.Method("RestorePosition", &RestorePlayerPosition::RestorePosition);
});
eng::ResetHook g_reset{"RestorePlayerPosition", &RestorePlayerPosition::Clear};
}  // namespace

}  // namespace golf
