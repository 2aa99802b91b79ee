// The level controller and its panels in the real game, played headlessly through
// pointer input and panel buttons: a win that leads on to the next level, and a
// level lost after running out of shots.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/game_program.h"

namespace {

namespace fs = std::filesystem;

using testing_support::GameProgram;
using testing_support::GameRun;

GameRun Play(int level, const std::string& name) {
  return testing_support::PlayScenario(
      level, fs::path(MG_SOURCE_DIR) / "tests" / "level" / "scenarios" / (name + ".txt"));
}

TEST(LevelFlowScenarios, WinPaysAndNextLevelFollowsLosingOffersARetry) {
  ASSERT_TRUE(fs::exists(GameProgram())) << "build the game program first: " << GameProgram();
  // Each file checks its own steps (expect lines); a failed one ends the run with 1.
  for (const char* scenario : {"win_then_next_level", "out_of_shots_then_lose"}) {
    SCOPED_TRACE(scenario);
    const GameRun run = Play(1, scenario);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("\"error\""), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\"ok\":true"), std::string::npos) << run.output;
  }
}

}  // namespace
