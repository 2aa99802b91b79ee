#pragma once
// The shared restore points of the ball: where the ball and the player camera stood
// when the last shot was struck. Class-wide, so they outlive the component that
// reads them; RestorePosition() puts the ball (at rest) and the camera back there.
// Every level starts them empty (Clear()), so no spot of the course played before can
// be restored on the next one.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace golf {

class PlayerController;

class RestorePlayerPosition : public eng::Component {
 public:
  static inline eng::Vec3 restorePlayerPosition{0};
  static inline eng::Vec3 restoreCameraPosition{0};

  eng::Ref<PlayerController> playerController;

  // Forgets both points: nothing to restore until the next shot is struck.
  static void Clear();

  void Start() override;
  // Nothing before the first shot ever struck (both points are still zero).
  void RestorePosition();
};

}  // namespace golf
