// Matches played headlessly in the real game: on every match course the steady opponent
// holes out along its web within a bound of strokes, and the same seed plays the same
// match; and matches from the menu's lobby won, lost, drawn and cut off by a dropped
// connection, each with the balance it leaves; and a lobby short of the stake, with
// its coin offers.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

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

// Matches from the menu's lobby against a steady opponent, each with the balance it
// leaves: 500 to start, 50 staked.
struct LobbyCase {
  const char* scenario;
  const char* config;                // the run's services server
  std::vector<const char*> present;  // lines the run must print
};

// Each scenario checks its balances itself (a failed expectation ends it with exit 1);
// the test also looks for the lines that show them and for the result's event.
const LobbyCase kLobbyCases[] = {
    {"match_won",
     "match_services",
     {R"("expect":"Game Manager CoinsController.coins == 550")", R"("pvp_search","pvp_win"])"}},
    {"match_lost",
     "match_services",
     {R"("expect":"Game Manager CoinsController.coins == 450")", R"("pvp_search","pvp_lose"])",
      R"(Match Result/Card/Pot Text.text == 0")"}},
    {"match_drawn",
     "match_services",
     {R"("expect":"Game Manager CoinsController.coins == 500")", R"("pvp_search","pvp_draw"])",
      R"(Match Result/Card/Pot Text.text == 50")"}},
    {"match_connection_off",
     "match_services",
     {R"("expect":"Canvas CoinsController.coins == 450")",
      R"("setting":"Player Coins","value":"{\"coins\":500}")"}},
    {"match_won_doubled",
     "match_rewarded_fills",
     {R"("expect":"Game Manager CoinsController.coins == 650")",
      R"("pvp_rewarded_2x_rewarded_received","rewarded_received"])"}},
    {"match_short_of_coins",
     "match_rewarded_fills",
     {R"("setting":"Player Coins","value":"{\"coins\":120}")",
      R"("reached":"Canvas/Store Screen active")"}},
};

void PrintTo(const LobbyCase& c, std::ostream* os) { *os << c.scenario; }

class LobbyMatches : public testing::TestWithParam<LobbyCase> {};

TEST_P(LobbyMatches, PlaysThroughWithTheBalanceItLeaves) {
  const LobbyCase& c = GetParam();
  const fs::path dir = fs::path(MG_SOURCE_DIR) / "tests" / "opponent" / "scenarios";
  const GameRun run = testing_support::RunGameProgram(
      "--scenario '" + (dir / (std::string(c.scenario) + ".txt")).string() +
      "' --services-config '" + (dir / (std::string(c.config) + ".json")).string() + "'");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("\"error\""), std::string::npos) << run.output;
  for (const char* text : c.present)
    EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
}

INSTANTIATE_TEST_SUITE_P(Lobby, LobbyMatches, testing::ValuesIn(kLobbyCases),
                         [](const testing::TestParamInfo<LobbyCase>& param) {
                           return std::string(param.param.scenario);
                         });

}  // namespace
