#include "level/level_choice.h"

#include <cstdio>
#include <limits>

#include "platform/core/log.h"
#include "platform/core/math.h"

namespace golf {

namespace {

using Type = LevelType::Type;

// A numbered level outside the table cannot be played: take the nearest one.
int NumberedLevel(int selected, int numberedLevels) {
  int level = selected == 0 ? 1 : selected;
  if (numberedLevels <= 0) return level;
  if (level < 1 || level > numberedLevels) {
    const int clamped = level < 1 ? 1 : numberedLevels;
    eng::Log::Warning("level", "level ", level, " is not in the table of ", numberedLevels,
                      " levels; playing level ", clamped);
    level = clamped;
  }
  return level;
}

// The counter value of the next mini-game, 0 when the schedule is off (nothing stored, or
// no mini-game courses). A stored value the counter has already passed (a save made
// before the schedule existed, or a counter bumped outside level play) is moved ahead in
// steps of the gap, to the first one the counter has not passed: the rhythm stays that of
// a save that met every mini-game.
int ScheduledMiniGame(const LevelChoiceInput& in) {
  if (in.nextMiniGameLevel <= 0 || in.miniGameLevels <= 0) return 0;
  if (in.storedLevel <= in.nextMiniGameLevel) return in.nextMiniGameLevel;
  if (in.miniGameGap <= 0) return in.storedLevel;
  const long long behind = static_cast<long long>(in.storedLevel) - in.nextMiniGameLevel;
  const long long steps = (behind + in.miniGameGap - 1) / in.miniGameGap;
  const long long next = in.nextMiniGameLevel + steps * in.miniGameGap;
  return next > std::numeric_limits<int>::max() ? in.storedLevel : static_cast<int>(next);
}

bool MiniGameDue(const LevelChoiceInput& in) {
  const int scheduled = ScheduledMiniGame(in);
  return scheduled > 0 && in.storedLevel == scheduled;
}

LevelChoice Choose(const LevelChoiceInput& in, Type type, const RangeDraw& draw, int depth) {
  LevelChoice out;
  out.type = type;
  switch (type) {
    case Type::NORMAL:
      if (depth == 0 && MiniGameDue(in)) return Choose(in, Type::MINI_GAME, draw, depth + 1);
      out.totalLevels = in.numberedLevels;
      out.currentLevel = in.tutorial ? 1 : NumberedLevel(in.selectedLevel, in.numberedLevels);
      out.logStarted = true;
      if (const int scheduled = ScheduledMiniGame(in); scheduled > in.nextMiniGameLevel)
        out.nextMiniGameLevel = scheduled;
      break;
    case Type::BONUS:
    case Type::EXCLUSIVE:
      out.totalLevels = in.numberedLevels;
      out.currentLevel = NumberedLevel(in.selectedLevel, in.numberedLevels);
      break;
    case Type::LUCKY_SHOT:
      out.totalLevels = in.luckyShotLevels;
      out.currentLevel = draw(0, in.luckyShotLevels);
      break;
    case Type::MINI_GAME: {
      if (depth == 0 && !MiniGameDue(in)) return Choose(in, Type::NORMAL, draw, depth + 1);
      out.totalLevels = in.miniGameLevels;
      // The second and fourth mini-game courses are left out of the rotation.
      int n = draw(0, in.miniGameLevels);
      while (n == 1 || n == 3) n = draw(0, in.miniGameLevels);
      out.currentLevel = n;
      out.nextMiniGameLevel = eng::SaturatingAdd(in.storedLevel, in.miniGameGap);
      break;
    }
    case Type::PVP:
      out.totalLevels = in.aiLevels;
      out.currentLevel = draw(0, in.aiLevels);
      break;
  }
  return out;
}

}  // namespace

LevelChoice ChooseLevel(const LevelChoiceInput& in, const RangeDraw& draw) {
  return Choose(in, in.type, draw, 0);
}

bool IsNumberedKind(LevelType::Type type) {
  return type == Type::NORMAL || type == Type::BONUS || type == Type::EXCLUSIVE;
}

std::string LevelTemplatePath(LevelType::Type type, int currentLevel) {
  switch (type) {
    case Type::NORMAL:
    case Type::BONUS:
    case Type::EXCLUSIVE:
      return "Levels Prefabs/level (" + std::to_string(currentLevel);
    case Type::LUCKY_SHOT: {
      char digits[16];
      std::snprintf(digits, sizeof digits, "%02d", currentLevel + 1);
      return std::string("Luckyshot Level Prefabs/luckyshot_") + digits;
    }
    case Type::MINI_GAME:
      return "Minigames Prefabs/Minigame" + std::to_string(currentLevel + 1) + " Variant";
    case Type::PVP:
      return "AI Levels/level " + std::to_string(currentLevel);
  }
  return {};
}

}  // namespace golf
