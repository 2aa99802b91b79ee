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

// "Levels Prefabs/level (" followed by the number: the resource path of a
// numbered level's template.
std::string NormalLevelPath(int level);

// The table for levels 1 .. count, index 0 holding level 1. A missing or broken
// course is logged as an error naming the file, and its level gets the course
// format's defaults (3 shots, 50 coins), so the other levels keep theirs.
std::vector<LevelShotPair> LevelShotPairs(int count = kNormalLevelCount);

}  // namespace golf
