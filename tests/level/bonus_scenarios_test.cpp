// The bonus levels played by the real game program, headlessly: every ring of the
// lucky shot pays its reward, every target of a mini-game its multiplier, the schedule
// puts a mini-game in place of the level at its turn and hands back to normal levels,
// and the free lucky shot comes once a day with its countdown in the panels and on
// the menu's tile.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "support/engine_test.h"
#include "support/game_program.h"

namespace {

namespace fs = std::filesystem;
using testing_support::GameRun;

void ExpectPassed(const GameRun& run) {
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("\"error\""), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\"ok\":true"), std::string::npos) << run.output;
}

GameRun PlayText(const std::string& options, const std::string& steps) {
  testing_support::TempDir dir;
  const fs::path file = dir.path() / "scenario.txt";
  std::ofstream(file) << steps;
  return testing_support::RunGameProgram(options + " --scenario '" + file.string() + "'");
}

fs::path Scenario(const std::string& name) {
  return fs::path(MG_SOURCE_DIR) / "tests" / "level" / "scenarios" / (name + ".txt");
}

// Strikes the one shot, then puts the ball to rest at a chosen point as if it had
// rolled there.
std::string ShotComingToRestAt(const std::string& point) {
  return "wait-until Player PlayerController.shotReady == true timeout 30\n"
         "drag @Player by 0 -120 over 15\n"
         "wait-until Player HeadsUpDisplay.ShotsPlayed == 1 timeout 3\n"
         "ball " +
         point + "\n";
}

TEST(BonusScenarios, EachRingOfTheLuckyShotPaysItsReward) {
  ASSERT_TRUE(fs::exists(testing_support::GameProgram()));
  struct Case {
    const char* point;  // the target's centre on the first course is (0, 0.2, 1)
    const char* ring;
    int coins;
    const char* panel;
  };
  const Case cases[] = {{"0 0.2 1.5", "L", 250, "LS Win"},
                        {"0 0.2 2", "L", 250, "LS Win"},  // exactly on the inner radius
                        {"0.9 0.2 2.2", "M", 100, "LS Win"},
                        {"0 0.2 -1.5", "S", 50, "LS Win"},
                        {"0 0.2 -3.5", "X", 0, "LS Lose"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ring + std::string(" at ") + c.point);
    const GameRun run =
        PlayText("--lucky-shot 1",
                 "set \"Lucky Shot Count\" int 2\n"
                 "wait-until \"In-Game Interface/Lucky Shot Panel\" active == true timeout 10\n"
                 "expect \"In-Game Interface/Lucky Shot Panel/Card/Plays\" Text.text == \"2 Shots "
                 "Available\"\n"
                 "press \"In-Game Interface/Lucky Shot Panel/Card/Play Button\"\n" +
                     ShotComingToRestAt(c.point) +
                     "wait-until \"Game Manager\" GameManager.LSReward != \"\" timeout 10\n"
                     "expect \"Game Manager\" GameManager.LSReward == " +
                     c.ring + "\nexpect \"Game Manager\" GameManager.currentLSReward == " +
                     std::to_string(c.coins) + "\nwait-until \"In-Game Interface/" + c.panel +
                     "\" active == true timeout 5\n"
                     "wait 2s\n"
                     "get \"Player Coins\" string\n"
                     "events\n");
    ExpectPassed(run);
    // A fresh installation holds 500 coins; the ring's reward is added once.
    const std::string coins = "{\\\"coins\\\":" + std::to_string(500 + c.coins) + "}";
    EXPECT_NE(run.output.find(coins), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(c.coins > 0 ? "luckyshot_win" : "luckyshot_fail"), std::string::npos)
        << run.output;
  }
}

TEST(BonusScenarios, EachTargetOfAMiniGamePaysItsMultiplierAndTheScheduleHandsBack) {
  struct Case {
    const char* point;  // Ring Toss: rings round (0, 0.2, 2), cups at (-4, 0, 6), (4, 0, 6)
    int multiplier;
  };
  const Case cases[] = {{"0 0.2 2.5", 6},
                        {"0 0.2 3.5", 3},
                        {"0 0.2 -0.5", 2},
                        {"-4 -0.3 6", 4},  // dropped into a cup
                        {"0 0.2 -2", 1}};  // on no target: the base reward
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point);
    const int coins = 50 * c.multiplier;
    // The win panel names what was won.
    const std::string caption =
        c.multiplier > 1 ? "x" + std::to_string(c.multiplier) + " MULTIPLIER" : "NO TARGET";
    const GameRun run = PlayText(
        "--mini-game 3",
        "wait-until \"HUD Canvas/Level UI/Level Badge/Level Caption\" Text.text == BONUS timeout "
        "5\n" +
            ShotComingToRestAt(c.point) +
            "wait-until \"In-Game Interface/Win Panel\" active == true timeout 10\n"
            "expect \"Game Manager\" GameManager.rewardAmount == " +
            std::to_string(coins) +
            "\n"
            "wait 4s\n"
            "expect \"In-Game Interface/Win Panel/Card/Rewards/Reward Row/Amount\" Text.text == "
            "\"" +
            std::to_string(coins) +
            " Coins\"\n"
            "expect \"In-Game Interface/Win Panel/Card/Level\" Text.text == \"" +
            caption +
            "\"\n"
            "get \"Player Coins\" string\n");
    ExpectPassed(run);
    const std::string paid = "{\\\"coins\\\":" + std::to_string(500 + coins) + "}";
    EXPECT_NE(run.output.find(paid), std::string::npos) << run.output;
  }

  // At its turn on the schedule a mini-game stands in for the level, and the next
  // load is the level again (the file checks its own steps).
  const GameRun scheduled = testing_support::PlayScenario(1, Scenario("mini_game_on_schedule"));
  ExpectPassed(scheduled);
  EXPECT_NE(scheduled.output.find("\"setting\":\"NextMiniGameLevel\",\"value\":10"),
            std::string::npos)
      << scheduled.output;
}

TEST(BonusScenarios, TheFreeLuckyShotComesOnceADayThenTheCountdownShows) {
  const GameRun run = testing_support::RunGameProgram(
      "--scenario '" + Scenario("lucky_shot_once_a_day").string() + "'");
  ExpectPassed(run);
  // The free shot played at 12:00:06 on the runner's clock comes back a day later.
  EXPECT_NE(run.output.find("\"setting\":\"Lucky Shot Time\",\"value\":\"2026-01-02 12:00:"),
            std::string::npos)
      << run.output;
  // The result panel, the menu's tile and its panel count down from just under a day.
  // (Which result panel opens depends on where the ball stopped.)
  for (const char* where :
       {"LS (Win|Lose)/Card/Plays", "Lucky Shot Tile/Status", "Lucky Shot Panel/Card/Timer"}) {
    const std::regex countdown(std::string(where) +
                               " Text.text\",\"value\":\"23 : 59 : [0-5][0-9]\"");
    EXPECT_TRUE(std::regex_search(run.output, countdown)) << where << "\n" << run.output;
  }
}

TEST(BonusScenarios, ARewardedVideoPlaysTheLuckyShotWithoutSpendingAPlay) {
  const fs::path fills = fs::path(MG_SOURCE_DIR) / "tests" / "scenarios" / "ads" / "fills.json";
  const GameRun run =
      testing_support::RunGameProgram("--scenario '" + Scenario("lucky_shot_for_an_ad").string() +
                                      "' --services-config '" + fills.string() + "'");
  ExpectPassed(run);
  EXPECT_NE(run.output.find("\"setting\":\"Lucky Shot Time\",\"value\":\"2026-01-02 11:00:00\""),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("\"mainscreen_luckyshot_rewardedshots\",\"rewarded_received\""),
            std::string::npos)
      << run.output;
}

}  // namespace
