/*
 * `Start` looks up the body and sets its limits, then `FixedUpdate` keeps adding torque below
 * `maxSpeed`. Without a body, `rb` stays null and each physics step returns at once.
 */
#include "course/fan_rotation.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/time.h"
#include "platform/physics/rigidbody.h"

namespace golf {

void FanRotation::Start() {
  rb = GetComponent<eng::Rigidbody>();
  if (!rb) {
    eng::Log::Warning("course", "fan '", gameObject().name, "' has no Rigidbody; it will not turn");
    return;
  }
  rb->SetMaxAngularVelocity(maxSpeed);
  rb->SetSolverIterations(1);
  rb->SetSolverVelocityIterations(1);
}

void FanRotation::FixedUpdate() {
  if (!rb) return;
  // The length covers spin about every axis, so a body tumbling sideways at `maxSpeed` gets no
  // more torque even if it turns slowly about the vertical.
  if (glm::length(rb->angularVelocity()) < maxSpeed) rb->AddTorque(eng::Vec3(0, rotationSpeed, 0));
}

void FanRotation::NewRotation() {
  transform().Rotate(eng::Vec3(0, rotationSpeed * eng::Time::deltaTime, 0));
}

namespace {
eng::TypeRegistration<FanRotation> reg("FanRotation", [](auto& t) {
  t.Field("rotationSpeed", &FanRotation::rotationSpeed);
  t.Field("maxSpeed", &FanRotation::maxSpeed);
  t.Field("rb", &FanRotation::rb);
  t.Method("NewRotation", &FanRotation::NewRotation);
});
}  // namespace

}  // namespace golf
