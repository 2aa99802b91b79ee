// The level scenarios under tests/scenarios/ play the real game headlessly through
// pointer input (press on the ball, drag, release) and must end in a win. Each runs
// the game program as a player would start it: minigolf --level N --scenario FILE.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/game_program.h"

namespace {

namespace fs = std::filesystem;

using testing_support::GameProgram;
using testing_support::GameRun;

// Each level is a separate run of the game program, so one level's state can't leak into the next.
// A failed check on a finished run lets the loop go on to the other levels, while a missing
// scenario file ends the whole test, because ASSERT returns from it.
TEST(LevelScenarios, LevelsOneToThreeArePlayedToAWin) {
  const fs::path program = GameProgram();
  ASSERT_TRUE(fs::exists(program)) << "build the game program first: " << program;
  for (int level = 1; level <= 3; ++level) {
    // The checks below are the same for all three levels, so the trace is what tells a failure on
    // level 2 from one on level 3.
    SCOPED_TRACE("level " + std::to_string(level));
    const fs::path scenario = fs::path(MG_SOURCE_DIR) / "tests" / "scenarios" /
                              ("level_" + std::to_string(level) + "_win.txt");
    ASSERT_TRUE(fs::exists(scenario)) << scenario;
    const GameRun run = testing_support::PlayScenario(level, scenario);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // Exit code 0 alone would not show that the level was won. The output must also report the
    // ball in the pot and the win panel active, compared as exact text.
    EXPECT_NE(run.output.find("\"reached\":\"Player PlayerController.hasPot\""), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("\"reached\":\"In-Game Interface/Win Panel active\""),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("\"error\""), std::string::npos) << run.output;
  }
}

// Only the exit code and the absence of "error" are judged here, so the star count has to be
// checked by the scenario itself.
TEST(LevelScenarios, ALastShotWinEarnsOneStar) {
  const fs::path scenario =
      fs::path(MG_SOURCE_DIR) / "tests" / "scenarios" / "level_1_last_shot_win.txt";
  const GameRun run = testing_support::PlayScenario(1, scenario);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("\"error\""), std::string::npos) << run.output;
}

TEST(LevelScenarios, RunnerStepsSetFieldsCallMethodsAndPlaceTheBall) {
  const fs::path scenario = fs::path(MG_SOURCE_DIR) / "tests" / "scenarios" / "runner_steps.txt";
  const GameRun run = testing_support::PlayScenario(1, scenario);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("\"error\""), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\"reached\":\"Player PlayerController.hasPot\""), std::string::npos)
      << run.output;
}

// As with the last-shot case, the pause and resume steps are checked inside the scenario. This
// side only sees whether the run ended cleanly.
TEST(LevelScenarios, BackPausesResumesAndIsHeldByTheWinPanel) {
  const fs::path scenario = fs::path(MG_SOURCE_DIR) / "tests" / "scenarios" / "back_key.txt";
  const GameRun run = testing_support::PlayScenario(1, scenario);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("\"error\""), std::string::npos) << run.output;
}

}  // namespace
