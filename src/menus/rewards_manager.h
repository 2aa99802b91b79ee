#pragma once
// The class-wide values that carry a finished mode across the scene change: the
// next-level button of a mode's last level sets them, the menu's mode selection
// reads and clears them so it opens on the new mode.
//
// The free-rewards panel of the menu will live in this class too; until then it
// holds only the hand-over.

namespace golf {

class RewardsManager {
 public:
  static inline bool goingToNewMode = false;
  static inline int newModeIndex = 0;
};

}  // namespace golf
