#pragma once
// A spinning course prop or obstacle: every frame its local rotation becomes a
// turn of `offset` degrees about one axis, where offset grows with time at
// `fanSpeed` degrees per second from `offset_original`. Clockwise means
// clockwise looking down the axis from its positive end (from above for y).
// With several axis flags set the last one (x, then y, then z) wins; with none
// the object is left alone. A kinematic body on the object carries the turn into
// the physics world.

#include "platform/core/component.h"

namespace golf {

class obj_rotation : public eng::Component {
 public:
  float fanSpeed = 100.f;       // degrees per second
  float offset_original = 0.f;  // degrees
  bool rotate_x = false;
  bool rotate_y = false;
  bool rotate_z = false;
  bool clockwise = true;
  float offset = 0.f;  // the current angle, degrees

  void Update() override;
};

}  // namespace golf
