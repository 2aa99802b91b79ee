/*
 * A course's kind and number are turned into its resource path, display name and file stem, and a
 * table of shots and rewards is built from the numbered levels' course files. The table is read
 * afresh from disk on each call, one file per level.
 */
#include "course/level_table.h"

#include <filesystem>

#include "course/course_format.h"
#include "level/level_choice.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace golf {

std::string NormalLevelPath(int level) { return "Levels Prefabs/level (" + std::to_string(level); }

std::string CourseId::ResourcePath() const {
  switch (kind) {
    case Kind::Level:
      break;
    case Kind::LuckyShot:
      // Courses count from 1 but the template index from 0, so lucky shot 2 asks for index 1.
      return LevelTemplatePath(LevelType::Type::LUCKY_SHOT, number - 1);
    case Kind::MiniGame:
      return LevelTemplatePath(LevelType::Type::MINI_GAME, number - 1);
  }
  return NormalLevelPath(number);
}

std::string CourseId::Name() const {
  // The enum value is the index, so the order must match `CourseId::Kind`; the same holds for
  // `stems` below.
  const char* names[] = {"level ", "lucky shot ", "mini-game "};
  return names[static_cast<int>(kind)] + std::to_string(number);
}

std::string CourseId::FileStem() const {
  const char* stems[] = {"level_", "luckyshot_", "minigame_"};
  return stems[static_cast<int>(kind)] + std::to_string(number);
}

std::vector<CourseId> AllCourses() {
  std::vector<CourseId> all;
  for (int n = 1; n <= kNormalLevelCount; ++n) all.push_back({CourseId::Kind::Level, n});
  for (int n = 1; n <= kLuckyShotCourseCount; ++n) all.push_back({CourseId::Kind::LuckyShot, n});
  for (int n = 1; n <= kMiniGameCourseCount; ++n) all.push_back({CourseId::Kind::MiniGame, n});
  return all;
}

std::vector<LevelShotPair> LevelShotPairs(int count) {
  std::vector<LevelShotPair> table;
  for (int level = 1; level <= count; ++level) {
    const auto file = eng::Resources::root() / (NormalLevelPath(level) + ".course.json");
    // A missing or broken course costs only its own level: it keeps the
    // format's defaults here and fails to load with the same message.
    const CourseDesc defaults;
    // Filled before the `try`, so an exception at any point leaves the defaults in place.
    LevelShotPair entry{defaults.allowedShots, defaults.completionReward};
    try {
      // Thrown inside the `try`, so a missing file reaches the same log call as one that fails to
      // parse.
      if (!std::filesystem::exists(file))
        throw CourseError(file.string() + ": missing (level " + std::to_string(level) + ")");
      const CourseDesc d = LoadCourseFile(file.string());
      entry = {d.allowedShots, d.completionReward};
    } catch (const std::exception& e) {
      eng::Log::Error("levels", "level ", level, ": ", e.what());
    }
    // Outside the `try`, so each level adds exactly one entry and level 4 stays at index 3 even
    // when level 2 fails.
    table.push_back(entry);
  }
  return table;
}

}  // namespace golf
