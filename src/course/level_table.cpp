#include "course/level_table.h"

#include <filesystem>

#include "course/course_format.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace golf {

std::string NormalLevelPath(int level) { return "Levels Prefabs/level (" + std::to_string(level); }

std::vector<LevelShotPair> LevelShotPairs(int count) {
  std::vector<LevelShotPair> table;
  for (int level = 1; level <= count; ++level) {
    const auto file = eng::Resources::root() / (NormalLevelPath(level) + ".course.json");
    // A missing or broken course costs only its own level: it keeps the
    // format's defaults here and fails to load with the same message.
    const CourseDesc defaults;
    LevelShotPair entry{defaults.allowedShots, defaults.completionReward};
    try {
      if (!std::filesystem::exists(file))
        throw CourseError(file.string() + ": missing (level " + std::to_string(level) + ")");
      const CourseDesc d = LoadCourseFile(file.string());
      entry = {d.allowedShots, d.completionReward};
    } catch (const std::exception& e) {
      eng::Log::Error("levels", "level ", level, ": ", e.what());
    }
    table.push_back(entry);
  }
  return table;
}

}  // namespace golf
