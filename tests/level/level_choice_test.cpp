/*
 * Checks how the next level is chosen, using plain input values and scripted draws instead of a
 * scene or real randomness. ChooseLevel takes the asked kind, the stored level counter, the
 * mini-game schedule and the selection, and returns the kind and number to play, with a new
 * schedule value when that moves. Several tests feed this result back in as the next input, as a
 * reload would. LevelTemplatePath then turns the kind and number into the path of the level to
 * load.
 */
#include "level/level_choice.h"

#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <set>

namespace golf {
namespace {

using Type = LevelType::Type;

// Hands out prepared draws in order and records every range asked for.
struct ScriptedDraws {
  // Used up from the front. Once it is empty each draw returns the low end of its range, so a test
  // that doesn't care about the course can leave it empty.
  std::deque<int> values;
  std::vector<std::pair<int, int>> ranges;
  // The returned function keeps a pointer to this object, so the object has to outlive it.
  RangeDraw fn() {
    return [this](int lo, int hi) {
      ranges.push_back({lo, hi});
      if (values.empty()) return lo;
      const int v = values.front();
      values.pop_front();
      return v;
    };
  }
};

// The counter stands at 4 and the schedule at 5, one short of a mini-game, so a test that changes
// nothing gets a numbered level. The four level counts all differ, which makes a total taken from
// the wrong kind show up.
LevelChoiceInput Table() {
  LevelChoiceInput in;
  in.numberedLevels = 12;
  in.luckyShotLevels = 4;
  in.miniGameLevels = 5;
  in.aiLevels = 3;
  in.miniGameGap = 7;
  in.storedLevel = 4;
  in.nextMiniGameLevel = 5;
  return in;
}

struct ChoiceCase {
  const char* name;
  Type type;
  int storedLevel;
  int nextMiniGame;
  int selected;
  bool tutorial;
  std::deque<int> draws;
  Type expectedType;
  int expectedLevel;
  int expectedTotal;
  // Empty means that the choice leaves the stored schedule alone, which is not the same as
  // returning the old value again.
  std::optional<int> expectedNextMiniGame;
  bool logsStart;
};

TEST(LevelChoiceTest, KindNumberAndScheduleForEachKind) {
  // Where a mini-game is played, the schedule moves from 5 to 12 by the gap of 7. Mini-game
  // courses are drawn from 0, so the draws 1, 3, 1 in the skipping row are the 2nd and 4th course
  // and are refused until 4 comes up. Numbered levels count from 1: a selection of 0 becomes 1,
  // and 40 is cut to 12.
  const std::vector<ChoiceCase> cases = {
      {"normal level as selected", Type::NORMAL, 4, 5, 7, false, {}, Type::NORMAL, 7, 12, {}, true},
      {"no selection plays level 1",
       Type::NORMAL,
       4,
       5,
       0,
       false,
       {},
       Type::NORMAL,
       1,
       12,
       {},
       true},
      {"tutorial is level 1", Type::NORMAL, 4, 5, 9, true, {}, Type::NORMAL, 1, 12, {}, true},
      {"counter on the schedule turns to a mini-game",
       Type::NORMAL,
       5,
       5,
       7,
       false,
       {2},
       Type::MINI_GAME,
       2,
       5,
       12,
       false},
      {"mini-game off the schedule turns back to normal",
       Type::MINI_GAME,
       5,
       12,
       7,
       false,
       {},
       Type::NORMAL,
       7,
       12,
       {},
       true},
      {"mini-game skips the 2nd and 4th course",
       Type::MINI_GAME,
       5,
       5,
       0,
       false,
       {1, 3, 1, 4},
       Type::MINI_GAME,
       4,
       5,
       12,
       false},
      {"bonus keeps the selection", Type::BONUS, 5, 5, 3, false, {}, Type::BONUS, 3, 12, {}, false},
      {"exclusive with no selection",
       Type::EXCLUSIVE,
       5,
       5,
       0,
       true,
       {},
       Type::EXCLUSIVE,
       1,
       12,
       {},
       false},
      {"lucky shot draws a course",
       Type::LUCKY_SHOT,
       5,
       5,
       3,
       false,
       {3},
       Type::LUCKY_SHOT,
       3,
       4,
       {},
       false},
      {"match draws a course", Type::PVP, 5, 5, 3, false, {2}, Type::PVP, 2, 3, {}, false},
      {"selection beyond the table plays the last level",
       Type::NORMAL,
       4,
       5,
       40,
       false,
       {},
       Type::NORMAL,
       12,
       12,
       {},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from a fresh table, so nothing set by one row reaches the next.
    LevelChoiceInput in = Table();
    in.type = c.type;
    in.storedLevel = c.storedLevel;
    in.nextMiniGameLevel = c.nextMiniGame;
    in.selectedLevel = c.selected;
    in.tutorial = c.tutorial;
    ScriptedDraws draws{c.draws};
    const LevelChoice out = ChooseLevel(in, draws.fn());
    EXPECT_EQ(out.type, c.expectedType);
    EXPECT_EQ(out.currentLevel, c.expectedLevel);
    EXPECT_EQ(out.totalLevels, c.expectedTotal);
    EXPECT_EQ(out.nextMiniGameLevel, c.expectedNextMiniGame);
    EXPECT_EQ(out.logStarted, c.logsStart);
  }
}

TEST(LevelChoiceTest, AScheduleTheCounterHasPassedMovesAheadInSteps) {
  // A save whose counter went past the stored value (made before the schedule existed, or
  // bumped by a skipped level) meets the next mini-game on the schedule's own rhythm (the
  // gap is 7 here): the stored value moves ahead to the first step the counter has not
  // passed, and a counter standing on that step plays the mini-game now.
  struct Case {
    const char* name;
    int storedLevel;
    int nextMiniGame;
    int miniGameCourses;
    Type expectedType;
    std::optional<int> expectedNext;
  };
  // From 5 in steps of 7 the schedule runs 5, 12, 19, 26, 33, 40, 47. A counter of 41 is past 40,
  // so the schedule moves to 47 and a normal level is played. A counter of 19 stands on a step, so
  // the mini-game is played and the schedule goes on to 26. With no schedule stored, or no courses
  // to play, nothing moves.
  const std::vector<Case> cases = {
      {"exactly due", 5, 5, 5, Type::MINI_GAME, 12},
      {"one past: the next step", 6, 5, 5, Type::NORMAL, 12},
      {"past by two steps, standing on one", 19, 5, 5, Type::MINI_GAME, 26},
      {"far past, between steps", 41, 5, 5, Type::NORMAL, 47},
      {"one short", 4, 5, 5, Type::NORMAL, {}},
      {"no schedule stored", 9, 0, 5, Type::NORMAL, {}},
      {"no mini-game courses", 9, 5, 0, Type::NORMAL, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The counter and the schedule decide between these two kinds, so asking for either one must
    // give the same answer.
    for (Type asked : {Type::NORMAL, Type::MINI_GAME}) {
      LevelChoiceInput in = Table();
      in.type = asked;
      in.storedLevel = c.storedLevel;
      in.nextMiniGameLevel = c.nextMiniGame;
      in.miniGameLevels = c.miniGameCourses;
      in.selectedLevel = 3;
      ScriptedDraws draws;
      const LevelChoice out = ChooseLevel(in, draws.fn());
      EXPECT_EQ(out.type, c.expectedType);
      EXPECT_EQ(out.nextMiniGameLevel, c.expectedNext);
      // The number is checked only for normal levels, where it is the selection. A mini-game's
      // number comes from the draw.
      if (c.expectedType == Type::NORMAL) {
        EXPECT_EQ(out.currentLevel, 3);
      }
    }
  }
  // Played on from a moved schedule, the counter meets the mini-game on the new step.
  LevelChoiceInput in = Table();
  // 9 lies between the steps 5 and 12, so this call plays a normal level and moves the schedule to
  // 12.
  in.storedLevel = 9;
  ScriptedDraws draws;
  const LevelChoice moved = ChooseLevel(in, draws.fn());
  ASSERT_EQ(moved.type, Type::NORMAL);
  // An assert, because the value is dereferenced on the next line.
  ASSERT_EQ(moved.nextMiniGameLevel, 12);
  in.nextMiniGameLevel = *moved.nextMiniGameLevel;
  in.storedLevel = 12;
  const LevelChoice due = ChooseLevel(in, draws.fn());
  EXPECT_EQ(due.type, Type::MINI_GAME);
  EXPECT_EQ(due.nextMiniGameLevel, 19);
  // A counter past the largest step there is does not overflow: it plays the mini-game.
  in.storedLevel = std::numeric_limits<int>::max();
  // With a 32-bit int the last step that fits is 2147483644, and the one after it would be above
  // the largest int. The counter lies between the two, where no later step can be stored.
  in.nextMiniGameLevel = 5;
  EXPECT_EQ(ChooseLevel(in, draws.fn()).type, Type::MINI_GAME);
}

TEST(LevelChoiceTest, DrawsComeFromTheKindsOwnRange) {
  LevelChoiceInput in = Table();
  in.type = Type::PVP;
  ScriptedDraws pvp;
  ChooseLevel(in, pvp.fn());
  // One course is drawn once, with no second try as for mini-games.
  ASSERT_EQ(pvp.ranges.size(), 1u);
  // The upper end is one past the last course: three courses give the draws 0, 1 and 2.
  EXPECT_EQ(pvp.ranges[0], std::make_pair(0, 3));

  in.type = Type::LUCKY_SHOT;
  ScriptedDraws lucky;
  ChooseLevel(in, lucky.fn());
  EXPECT_EQ(lucky.ranges.at(0), std::make_pair(0, 4));
}

TEST(LevelChoiceTest, MiniGameAndNormalAlternateAcrossReloads) {
  // A mini-game comes at counter 5; the reload after it (counter unchanged, schedule
  // moved on) plays the normal level again.
  LevelChoiceInput in = Table();
  in.storedLevel = 5;
  in.nextMiniGameLevel = 5;
  in.selectedLevel = 6;
  ScriptedDraws draws;
  const LevelChoice first = ChooseLevel(in, draws.fn());
  ASSERT_EQ(first.type, Type::MINI_GAME);
  // Carries over what a reload would find: the kind just played and the schedule at 12. The
  // counter stays at 5, now short of the schedule, so the mini-game kind turns back to normal with
  // the selected level.
  in.type = first.type;
  in.nextMiniGameLevel = *first.nextMiniGameLevel;
  const LevelChoice second = ChooseLevel(in, draws.fn());
  EXPECT_EQ(second.type, Type::NORMAL);
  EXPECT_EQ(second.currentLevel, 6);
}

TEST(LevelChoiceTest, FiveMiniGameCoursesOnlyEverLoadFirstThirdAndFifth) {
  LevelChoiceInput in = Table();
  in.type = Type::MINI_GAME;
  in.storedLevel = in.nextMiniGameLevel = 5;
  std::set<std::string> paths;
  for (int first = 0; first < 5; ++first) {
    // Each first draw is tried in turn. 0, 2 and 4 are taken at once, while 1 and 3 are refused,
    // as are the 1 and 3 that follow, and end on 0. The set therefore holds three paths after five
    // rounds.
    ScriptedDraws draws{{first, 1, 3, 0}};
    const LevelChoice out = ChooseLevel(in, draws.fn());
    paths.insert(LevelTemplatePath(out.type, out.currentLevel));
  }
  EXPECT_EQ(paths, (std::set<std::string>{"Minigames Prefabs/Minigame1 Variant",
                                          "Minigames Prefabs/Minigame3 Variant",
                                          "Minigames Prefabs/Minigame5 Variant"}));
}

TEST(LevelChoiceTest, TemplatePathForEachKind) {
  // Numbered, bonus and exclusive levels share one folder and use the number as it is. Lucky shot
  // and mini-game paths add one to a number counted from 0, and lucky shot pads it to at least two
  // digits: 0 gives 01, 9 gives 10 and 99 gives 100. Match levels keep their count from 0.
  const struct {
    Type type;
    int level;
    const char* path;
  } cases[] = {
      {Type::NORMAL, 1, "Levels Prefabs/level (1"},
      {Type::NORMAL, 12, "Levels Prefabs/level (12"},
      {Type::BONUS, 3, "Levels Prefabs/level (3"},
      {Type::EXCLUSIVE, 4, "Levels Prefabs/level (4"},
      {Type::LUCKY_SHOT, 0, "Luckyshot Level Prefabs/luckyshot_01"},
      {Type::LUCKY_SHOT, 9, "Luckyshot Level Prefabs/luckyshot_10"},
      {Type::LUCKY_SHOT, 99, "Luckyshot Level Prefabs/luckyshot_100"},
      {Type::MINI_GAME, 0, "Minigames Prefabs/Minigame1 Variant"},
      {Type::MINI_GAME, 4, "Minigames Prefabs/Minigame5 Variant"},
      {Type::PVP, 0, "AI Levels/level 0"},
      {Type::PVP, 2, "AI Levels/level 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(LevelTemplatePath(c.type, c.level), c.path);
  }
}

}  // namespace
}  // namespace golf
