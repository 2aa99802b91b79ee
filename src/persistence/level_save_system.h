#pragma once
// Which levels are open, one small JSON file per level and mode under
// "<persistent data>/LevelsData": the level with zero-based index i (i >= 1) of the
// mode with zero-based index m is "level<m>_<i + 1>Data.json", so the number in the
// name is the level's one-based number (LevelsData/level0_2Data.json is the second
// level of the first mode). The first level of every mode has no file and is
// always open. Files are replaced atomically, so a crash leaves the old file or the
// new one.
//
// An object without state; callers create one where they need it.

#include <filesystem>
#include <tuple>

#include "platform/storage/json_record.h"

namespace golf {

class LevelSaveSystem {
 public:
  struct LevelAvailability {
    bool isLevelAvailable = false;
    static auto JsonMembers();
  };

  // Index 0 is open without touching anything. A missing file is created closed.
  // An empty file takes the answer of the next level and is rewritten with it.
  // A damaged file is logged, kept as "<name>.damaged" and treated like an empty one.
  bool CheckLevelAvailability(int modeIndex, int levelIndex);
  void UnlockLevel(int modeIndex, int levelIndex);
  // Deletes the folder with every level file.
  void ResetLevelProgress();

  static std::filesystem::path Folder();
  static std::filesystem::path LevelFile(int modeIndex, int levelIndex);
};

inline auto LevelSaveSystem::LevelAvailability::JsonMembers() {
  return std::tuple{eng::JsonMember("isLevelAvailable", &LevelAvailability::isLevelAvailable)};
}

}  // namespace golf
