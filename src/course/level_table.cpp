#include "course/level_table.h"

#include <filesystem>

#include "course/course_format.h"
#include "platform/core/resources.h"

namespace golf {

std::string NormalLevelPath(int level) { return "Levels Prefabs/level (" + std::to_string(level); }

std::vector<LevelShotPair> LevelShotPairs(int count) {
  std::vector<LevelShotPair> table;
  for (int level = 1; level <= count; ++level) {
    const auto file = eng::Resources::root() / (NormalLevelPath(level) + ".course.json");
    if (!std::filesystem::exists(file))
      throw CourseError(file.string() + ": missing (level " + std::to_string(level) + ")");
    const CourseDesc d = LoadCourseFile(file.string());
    table.push_back({d.allowedShots, d.completionReward});
  }
  return table;
}

}  // namespace golf
