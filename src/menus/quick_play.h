#pragma once
// The quick-play rule: the running level number "level" picks both the mode and
// the level. Numbers that are not a multiple of 3 play mode 0; multiples of 3 play
// mode 2 when odd and mode 1 when even (3 → 2, 6 → 1, 9 → 2, 12 → 1).
//
// A number past the last level of a mode is replaced by a level drawn at random
// from the later part of the mode: from two fifths of the way in up to, but not
// including, the last level (levels 20 to 49 of 50). That keeps a player who has
// finished every level playing varied, harder levels instead of the last one for
// ever, whatever the number of levels per mode.

namespace golf {

struct QuickPlayChoice {
  int mode = 0;
  int level = 1;  // one-based
};

int QuickPlayMode(int runningLevel);
// The level drawn for a running number past the last level (uses eng::Random).
int RandomLaterLevel(int levelsPerMode);
QuickPlayChoice ChooseQuickPlay(int runningLevel, int levelsPerMode);

}  // namespace golf
