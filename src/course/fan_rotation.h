#pragma once
// A fan spun by the physics engine: every physics step, while its body turns
// slower than `maxSpeed`, a torque of `rotationSpeed` about the world's up axis
// is added. The body's own angular speed cap is `maxSpeed`, so the fan winds up
// to that speed and holds it; the blades strike the ball through ordinary
// contacts.

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace eng {
class Rigidbody;
}

namespace golf {

class FanRotation : public eng::Component {
 public:
  float rotationSpeed = 0.f;  // torque about the world up axis
  float maxSpeed = 0.f;       // radians per second
  eng::Ref<eng::Rigidbody> rb;

  void Start() override;
  void FixedUpdate() override;
  // Turns the object by rotationSpeed x frame time degrees about its own up axis,
  // without the physics engine.
  void NewRotation();
};

}  // namespace golf
