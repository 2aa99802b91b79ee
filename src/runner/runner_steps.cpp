// Scenario steps that know the game.
//
//   ball X Y Z [velocity VX VY VZ]
//
// puts the ball at a world point, at rest or moving at a velocity, as if it had rolled
// there: no shot is counted, and a moving ball is not ready for the next shot until it
// stops. Outside checks use it to try a course from any spot.
#include <nlohmann/json.hpp>

#include "ball/player_controller.h"
#include "level/game_names.h"
#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"
#include "platform/runner/scenario.h"

namespace golf {

namespace {

bool PlaceBall(eng::StepContext& c) {
  const size_t n = c.args().size();
  if (n != 3 && !(n == 7 && c.arg(3) == "velocity")) {
    c.Fail("ball X Y Z [velocity VX VY VZ]");
    return true;
  }
  auto vec = [&](size_t at) {
    return eng::Vec3(static_cast<float>(c.Number(at)), static_cast<float>(c.Number(at + 1)),
                     static_cast<float>(c.Number(at + 2)));
  };
  const eng::Vec3 at = vec(0);
  const eng::Vec3 velocity = n == 7 ? vec(4) : eng::Vec3(0);
  eng::GameObject* ball = eng::GameObject::Find(objects::kPlayer);
  auto* rb = ball ? ball->GetComponent<eng::Rigidbody>() : nullptr;
  if (!rb) {
    c.Fail("no ball in play (an active \"Player\" with a Rigidbody)");
    return true;
  }
  rb->WakeUp();
  rb->SetPosition(at);
  rb->SetAngularVelocity(eng::Vec3(0));
  rb->SetVelocity(velocity);
  if (auto* controller = ball->GetComponent<PlayerController>();
      controller && velocity != eng::Vec3(0))
    controller->shotReady = false;
  return true;
}

eng::ScenarioStepRegistration ballStep("ball", 3, 7, PlaceBall);

}  // namespace

}  // namespace golf
