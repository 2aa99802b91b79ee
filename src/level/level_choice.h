#pragma once
// Which level the game scene loads: the level kind (a normal level may give way to a
// mini-game on the schedule, and back), its number, how many levels that kind has,
// and the template path of the chosen course.

#include <functional>
#include <optional>
#include <string>

#include "level/level_type.h"

namespace golf {

struct LevelChoiceInput {
  LevelType::Type type = LevelType::Type::NORMAL;
  int storedLevel = 1;        // the running level counter ("level")
  int nextMiniGameLevel = 0;  // counter value of the next mini-game ("NextMiniGameLevel")
  int selectedLevel = 0;      // one-based menu selection, 0 for none
  bool tutorial = false;
  int numberedLevels = 0;  // entries of the shot/reward table
  int luckyShotLevels = 0;
  int miniGameLevels = 0;
  int aiLevels = 0;
  int miniGameGap = 0;  // levels between two mini-games
};

struct LevelChoice {
  LevelType::Type type = LevelType::Type::NORMAL;
  // One-based for numbered kinds; a zero-based template number for the others.
  int currentLevel = 0;
  int totalLevels = 0;
  // Set when the schedule moves: after a chosen mini-game, the counter value of the one
  // after it; for a normal level, a stored value the counter had passed, moved ahead.
  std::optional<int> nextMiniGameLevel;
  // Normal levels report their start.
  bool logStarted = false;
};

// Draws a uniform integer in [min, max).
using RangeDraw = std::function<int(int, int)>;

LevelChoice ChooseLevel(const LevelChoiceInput& in, const RangeDraw& draw);

// Numbered kinds index the shot/reward table by their level number.
bool IsNumberedKind(LevelType::Type type);

// The resource path of the course template for a kind and level number.
std::string LevelTemplatePath(LevelType::Type type, int currentLevel);

}  // namespace golf
