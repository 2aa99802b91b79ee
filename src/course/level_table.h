#pragma once
// The numbered levels: where their templates are, and the shots allowed and coins
// paid for each. The numbers live in the course files themselves
// ("allowedShots", "completionReward"), so a course and its allowance are edited
// together; LevelShotPairs() reads them in level order for the level loader's
// `levelShotPair` table.

#include <string>
#include <vector>

#include "level/level_shot_pair.h"

namespace golf {

inline constexpr int kNormalLevelCount = 50;
// The bonus courses: "Luckyshot Level Prefabs/luckyshot_01" ... and
// "Minigames Prefabs/Minigame1 Variant" ...
inline constexpr int kLuckyShotCourseCount = 5;
inline constexpr int kMiniGameCourseCount = 5;

// One course the game can be started on: a numbered level or a bonus course, each
// numbered from 1 as its template is.
struct CourseId {
  enum class Kind { Level, LuckyShot, MiniGame } kind = Kind::Level;
  int number = 1;

  std::string ResourcePath() const;
  // "level 3", "lucky shot 2", "mini-game 1" for tables and messages.
  std::string Name() const;
  // "level_3", "luckyshot_2", "minigame_1": the name of its recorded solution.
  std::string FileStem() const;
  bool bonus() const { return kind != Kind::Level; }
  bool operator==(const CourseId&) const = default;
};

// Every course the checker proves: the numbered levels, then the lucky-shot and
// mini-game courses.
std::vector<CourseId> AllCourses();

// "Levels Prefabs/level (" followed by the number: the resource path of a
// numbered level's template.
std::string NormalLevelPath(int level);

// The table for levels 1 .. count, index 0 holding level 1. A missing or broken
// course is logged as an error naming the file, and its level gets the course
// format's defaults (3 shots, 50 coins), so the other levels keep theirs.
std::vector<LevelShotPair> LevelShotPairs(int count = kNormalLevelCount);

}  // namespace golf
