// The free rewards played by the real game program: the hourly reward claimed under
// a set clock is resting after a restart and free again an hour after the claim; a
// reward of the row claimed through a video watched to the end pays, rests and
// opens the next one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/engine_test.h"
#include "support/game_program.h"

namespace {

namespace fs = std::filesystem;
using testing_support::GameRun;

fs::path Scenario(const std::string& name) {
  return fs::path(MG_SOURCE_DIR) / "tests" / "menus" / "scenarios" / (name + ".txt");
}

void ExpectPassed(const GameRun& run) {
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("\"error\""), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\"ok\":true"), std::string::npos) << run.output;
}

bool Has(const GameRun& run, const std::string& text) {
  return run.output.find(text) != std::string::npos;
}

TEST(FreeRewardsFlow, TheHourlyRewardRestsAcrossARestartAndComesBackAnHourLater) {
  ASSERT_TRUE(fs::exists(testing_support::GameProgram()));
  testing_support::TempDir data;
  const std::string dir = " --data-dir '" + data.path().string() + "'";
  const GameRun claim = testing_support::RunGameProgram(
      "--scenario '" + Scenario("free_rewards_hourly_claim").string() + "'" + dir);
  ExpectPassed(claim);
  EXPECT_TRUE(Has(claim, R"("setting":"Next Hourly Reward","value":"2026-03-01 10:00:00")"))
      << claim.output;
  EXPECT_TRUE(Has(claim, R"("value":"{\"coins\":550}")")) << claim.output;

  const GameRun restart = testing_support::RunGameProgram(
      "--scenario '" + Scenario("free_rewards_hourly_restart").string() + "'" + dir);
  ExpectPassed(restart);
  EXPECT_TRUE(Has(restart, R"(Hourly Button/Text Text.text == 00 : 30 : 00","line":15,"ok":true)"))
      << restart.output;
  EXPECT_TRUE(Has(restart, R"("value":"{\"coins\":600}")")) << restart.output;
}

TEST(FreeRewardsFlow, ARowRewardWatchedToTheEndPaysRestsAndOpensTheNext) {
  const fs::path config = fs::path(MG_SOURCE_DIR) / "tests" / "scenarios" / "ads" / "fills.json";
  const GameRun run =
      testing_support::RunGameProgram("--scenario '" + Scenario("free_rewards_row").string() +
                                      "' --services-config '" + config.string() + "'");
  ExpectPassed(run);
  EXPECT_TRUE(Has(run, R"("format":"rewarded","network":"A")")) << run.output;
  EXPECT_TRUE(Has(run, R"("setting":"Free Reward 0","value":"2026-03-01 11:00:00")")) << run.output;
  EXPECT_TRUE(Has(run, R"("value":"{\"coins\":600}")")) << run.output;
  EXPECT_TRUE(Has(run, R"("rewarded_received")")) << run.output;
}

}  // namespace
