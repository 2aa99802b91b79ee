#pragma once
// The shared restore points of the ball-in-hand power-up: where the ball and the
// player camera stood when the last shot was struck. Class-wide, so they outlive the
// component that reads them.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace golf {

class RestorePlayerPosition : public eng::Component {
 public:
  static inline eng::Vec3 restorePlayerPosition{0};
  static inline eng::Vec3 restoreCameraPosition{0};
};

}  // namespace golf
