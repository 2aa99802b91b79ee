#pragma once
// A keyboard test mover: w and s walk forwards and back, a and d sidestep (not both
// at once), the horizontal pointer movement turns the object about the vertical.

#include "platform/core/component.h"

namespace golf {

class PlayerMovement : public eng::Component {
 public:
  float movementSpeed = 10.f;
  float lookatspeed = 5.f;

  void Update() override;
};

}  // namespace golf
