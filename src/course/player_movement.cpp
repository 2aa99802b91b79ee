/*
 * Reads the keyboard and pointer each frame and applies them straight to the object's transform,
 * with no physics involved.
 */
#include "course/player_movement.h"

#include "platform/core/game_object.h"
#include "platform/core/reflection.h"
#include "platform/core/time.h"
#include "platform/input/input.h"

namespace golf {

namespace {
eng::TypeRegistration<PlayerMovement> reg("PlayerMovement", [](auto& t) {
  t.Field("movementSpeed", &PlayerMovement::movementSpeed);
  t.Field("lookatspeed", &PlayerMovement::lookatspeed);
});
}  // namespace

void PlayerMovement::Update() {
  using eng::Input;
  eng::Transform& t = transform();
  const float step = movementSpeed * eng::Time::deltaTime;
  // With both keys held, w wins.
  if (Input::GetKey("w"))
    t.SetPosition(t.position() + t.forward() * step);
  else if (Input::GetKey("s"))
    t.SetPosition(t.position() - t.forward() * step);
  const bool left = Input::GetKey("a"), right = Input::GetKey("d");
  if (left && !right) t.SetPosition(t.position() - t.right() * step);
  if (right && !left) t.SetPosition(t.position() + t.right() * step);
  const float turn = Input::GetAxis("Mouse X") * lookatspeed;
  // Multiplying on the left turns about the world's vertical, even when the object is tilted. The
  // turn is not scaled by deltaTime, unlike the step.
  if (turn != 0.f) t.SetRotation(eng::quat::AngleAxis(turn, eng::vec::up) * t.rotation());
}

}  // namespace golf
