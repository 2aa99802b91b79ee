#pragma once
// The player's choice for the next play (mode, level, kit, mode bonus) and the level
// and mode counts. The game scene reads it through `instance` after the menu scene
// is gone, so its object survives scene loads.

#include "course/level_table.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace golf {

class MenuManager : public eng::Component {
 public:
  static inline eng::Ref<MenuManager> instance;

  int totalLevels = kNormalLevelCount;  // levels in every mode
  int totalModes = 3;
  int modeBonus = 10;     // coins per shot left over in the selected mode
  int selectedMode = 0;   // zero-based
  int selectedLevel = 0;  // one-based; 0 for a level drawn at random
  int selectedKit = 0;    // kit index in the catalogue

  void Awake() override;

  // The run's menu manager, created on an object that survives scene loads if none exists.
  static MenuManager& Ensure();
};

// The selection made on the command line (--mode M --level N) before the game scene
// loads, while the menu scene is not part of the game yet. Out-of-range values are
// logged and replaced by the nearest valid ones.
void SetCommandLineSelection(int mode, int level);

}  // namespace golf
