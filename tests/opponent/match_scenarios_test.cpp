// Matches played headlessly in the real game: on every match course the opponent holes
// out along its web within a bound of strokes, and the same seed plays the same match.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "support/game_program.h"

namespace {

namespace fs = std::filesystem;
using testing_support::GameProgram;
using testing_support::GameRun;

constexpr int kMatchCourses = 5;
constexpr int kMostStrokes = 10;

int OpponentStrokes(const GameRun& run) {
  static const std::regex re(
      R"("probe":"PvP Controller PvP_Controller._opponentShots","value":(\d+))");
  std::smatch m;
  if (!std::regex_search(run.output, m, re)) return -1;
  return std::stoi(m[1]);
}

TEST(MatchScenarios, OpponentHolesOutOnEveryCourseTheSameWayForTheSameSeed) {
  ASSERT_TRUE(fs::exists(GameProgram())) << "build the game program first: " << GameProgram();
  const fs::path scenario =
      fs::path(MG_SOURCE_DIR) / "tests" / "opponent" / "scenarios" / "opponent_holes_out.txt";
  for (int course = 0; course < kMatchCourses; ++course) {
    SCOPED_TRACE("match course " + std::to_string(course));
    const std::string args =
        "--match " + std::to_string(course) + " --seed 3 --scenario \"" + scenario.string() + "\"";
    const GameRun first = testing_support::RunGameProgram(args);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const int strokes = OpponentStrokes(first);
    EXPECT_GE(strokes, 1) << first.output;
    EXPECT_LE(strokes, kMostStrokes) << first.output;
    const GameRun again = testing_support::RunGameProgram(args);
    EXPECT_EQ(OpponentStrokes(again), strokes) << again.output;
  }
}

}  // namespace
