#pragma once
// Repairs level progress once after an update adds levels to every mode: a player
// who had opened the last level of the old set gets the first new level too.
// A component of the menu scene; runs when the scene starts, after the menu
// manager exists. "Post Update Level" remembers the level count seen last time.

#include "platform/core/component.h"

namespace golf {

class UpdateLevelUnlocker : public eng::Component {
 public:
  void Start() override;

  // The step itself, with the counts of the menu manager.
  static void UnlockAfterUpdate(int totalLevels, int totalModes);
};

}  // namespace golf
