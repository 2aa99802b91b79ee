/*
 * Compares the stored level count with the menu manager's and, when it has grown, opens the first
 * added level in each mode whose last old level was open.
 */
#include "persistence/update_level_unlocker.h"

#include "menus/menu_manager.h"
#include "persistence/level_save_system.h"
#include "persistence/save_keys.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"

namespace golf {

namespace {
eng::TypeRegistration<UpdateLevelUnlocker> reg("UpdateLevelUnlocker", [](auto& t) {
  // After the menu manager (which registers itself in Awake) and before the
  // screens that read level progress start.
  t.ExecutionOrder(-900);
});
}  // namespace

void UpdateLevelUnlocker::Start() {
  MenuManager* menu = MenuManager::instance.get();
  if (!menu) {
    eng::Log::Warning("save",
                      "no menu manager in the scene; level progress was not checked for an update");
    return;
  }
  UnlockAfterUpdate(menu->totalLevels, menu->totalModes);
}

void UpdateLevelUnlocker::UnlockAfterUpdate(int totalLevels, int totalModes) {
  const int seen = SaveKeys::PostUpdateLevel.Get();
  if (seen == totalLevels) return;
  // A stored 0 gives no old last level to check, and a lower count adds nothing; both just record
  // the new count.
  if (seen != 0 && seen < totalLevels) {
    LevelSaveSystem levels;
    // Levels count from 0: with 20 seen before, 19 was the last old level and 20 is the first new
    // one.
    for (int m = 0; m < totalModes; ++m)
      if (levels.CheckLevelAvailability(m, seen - 1)) levels.UnlockLevel(m, seen);
  }
  SaveKeys::PostUpdateLevel.Set(totalLevels);
}

}  // namespace golf
