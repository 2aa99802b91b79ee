#pragma once
// Which modes are unlocked: a ModeUnlocked record under "Modes Data", one entry
// per mode, flushed on every change. Mode 0 is always unlocked. The number of
// modes is the menu manager's `totalModes`.

#include <string_view>
#include <tuple>
#include <vector>

#include "platform/storage/json_record.h"

namespace golf {

class ModeSaveSystem {
 public:
  // Despite the name, a stored-settings key.
  static constexpr std::string_view FILENAME = "Modes Data";

  struct ModeUnlocked {
    std::vector<bool> isModeUnlocked;
    static auto JsonMembers() {
      return std::tuple{eng::JsonMember("isModeUnlocked", &ModeUnlocked::isModeUnlocked)};
    }
  };

  // Index 0 answers true at once. Otherwise the record is created (mode 0 only)
  // or grown to `totalModes` entries as needed. An index outside the stored
  // entries (negative, or beyond them) answers false.
  static bool CheckMode(int index);
  // Records the mode as unlocked; an index beyond the entries grows the record to
  // hold it. A negative index is ignored.
  static void UnlockMode(int index);
  // Does nothing itself: the full progress reset removes "Modes Data" with the
  // whole store.
  static void ResetModesProgress();

  // The menu manager's `totalModes`; 3 when no menu manager exists.
  static int TotalModes();
};

}  // namespace golf
