/*
 * `Start` records the lower and upper heights, and `Update` then moves the flag one step per frame
 * towards whichever end the ball's state calls for. Position itself is the only progress kept, so
 * a change of direction midway continues from the current height.
 */
#include "course/flag_movement.h"

#include "ball/player_controller.h"
#include "level/game_names.h"
#include "platform/core/game_object.h"
#include "platform/core/reflection.h"
#include "platform/core/time.h"

namespace golf {

namespace {
eng::TypeRegistration<FlagMovement> reg("FlagMovement", [](auto& t) {
  t.Field("playerController", &FlagMovement::playerController);
  t.Field("flagInitialPosition", &FlagMovement::flagInitialPosition);
  t.Field("flagFinalPosition", &FlagMovement::flagFinalPosition);
  t.Field("flagSpeed", &FlagMovement::flagSpeed);
});
}  // namespace

void FlagMovement::Start() {
  if (eng::GameObject* ball = eng::GameObject::Find(objects::kPlayer))
    playerController = ball->GetComponent<PlayerController>();
  flagInitialPosition = transform().position();
  flagFinalPosition = flagInitialPosition + eng::Vec3(0, 1, 0);
}

void FlagMovement::Update() {
  eng::Transform& t = transform();
  const float y = t.position().y;
  // At 30 frames a second the default speed gives 0.02 x 1/30 x 60 = 0.04, twice the step of a 60
  // fps frame.
  const float step = flagSpeed * eng::Time::deltaTime * kReferenceFrameRate;
  // With no controller found this is false, so the flag stays down.
  const bool rise = playerController && playerController->nearPot && !playerController->hasPot;
  if (rise && y < flagFinalPosition.y)
    t.SetPosition(t.position() + t.up() * step);
  else if (!rise && y > flagInitialPosition.y)
    t.SetPosition(t.position() - t.up() * step);
}

}  // namespace golf
