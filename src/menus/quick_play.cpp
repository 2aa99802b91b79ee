/*
 * Turns one running number into a mode and a level. The mode always comes from the running number,
 * even when the level is drawn: 51 with 50 levels gives mode 2 and a random level.
 */
#include "menus/quick_play.h"

#include <algorithm>

#include "platform/core/random.h"

namespace golf {

int QuickPlayMode(int runningLevel) {
  if (runningLevel % 3 != 0) return 0;
  return runningLevel % 2 != 0 ? 2 : 1;
}

int RandomLaterLevel(int levelsPerMode) {
  if (levelsPerMode <= 1) return 1;
  // Multiplying before dividing keeps the integer result exact for 50 (20); for 2 levels it gives
  // 0, raised to 1.
  const int first = std::max(1, levelsPerMode * 2 / 5);
  return eng::Random::Range(first, levelsPerMode);  // the upper bound is excluded
}

QuickPlayChoice ChooseQuickPlay(int runningLevel, int levelsPerMode) {
  QuickPlayChoice c;
  c.mode = QuickPlayMode(runningLevel);
  c.level =
      runningLevel > levelsPerMode ? RandomLaterLevel(levelsPerMode) : std::max(1, runningLevel);
  return c;
}

}  // namespace golf
