// End-of-level rewards, in-level offers and the in-game panel buttons, played by the
// real game program against the real menu: a win with its praise, sound and coin
// burst, and its doubling for an ad; a kit and extra shots taken for ads, and two
// more shots that close the out-of-shots panel; no offers in the tutorial or a
// match; the last level of a mode handing over to the menu on the next mode; home
// from the pause panel.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/game_program.h"

namespace {

namespace fs = std::filesystem;
using testing_support::GameRun;

GameRun Play(const std::string& name, const std::string& options) {
  const fs::path file = fs::path(MG_SOURCE_DIR) / "tests" / "menus" / "scenarios" / (name + ".txt");
  return testing_support::RunGameProgram(options + " --scenario '" + file.string() + "'");
}

bool Has(const GameRun& run, const std::string& text) {
  return run.output.find(text) != std::string::npos;
}

TEST(RewardsFlow, EveryScenarioPlaysThroughAndChecksItsOwnSteps) {
  ASSERT_TRUE(fs::exists(testing_support::GameProgram()));
  const std::string fills =
      (fs::path(MG_SOURCE_DIR) / "tests" / "scenarios" / "ads" / "fills.json").string();
  struct Case {
    const char* scenario;
    std::string options;
    std::vector<std::string> printed;  // beside the scenario's own checks
  };
  const Case cases[] = {
      {"win_burst_counts_up",
       "--level 1",
       {R"("setting":"Player Coins","value":null)",
        R"("setting":"Player Coins","value":"{\"coins\":560}")", R"("level_1_win")"}},
      {"try_kit_for_an_ad",
       "--level 1 --services-config '" + fills + "'",
       {R"("try_kit_rewarded_click_online")", R"("try_kit_rewarded_showed")",
        R"("try_kit_rewarded_received")", R"("rewarded_received")"}},
      {"double_reward_burst",
       "--level 1 --services-config '" + fills + "'",
       {R"("setting":"Player Coins","value":"{\"coins\":660}")", R"("rewarded_received")"}},
      {"offers_extra_shots",
       "--level 1 --services-config '" + fills + "'",
       {R"("extra_shots_rewarded_click_online")", R"("extra_shots_rewarded_received")"}},
      {"out_of_shots_play_on",
       "--level 1 --services-config '" + fills + "'",
       {R"("level_1_outofshots_2moreshots")", R"("level_1_fail")"}},
      {"offers_not_in_tutorial", "", {}},
      {"offers_not_in_a_match", "--match 0", {}},
      {"new_mode_hand_over", "--level 50 --mode 0", {}},
      {"pause_home_to_menu", "--level 2", {R"("setting":"Music Volume ON","value":0)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    const GameRun run = Play(c.scenario, c.options);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(Has(run, "\"error\"")) << run.output;
    EXPECT_TRUE(Has(run, "\"ok\":true")) << run.output;
    for (const std::string& text : c.printed)
      EXPECT_TRUE(Has(run, text)) << text << "\n" << run.output;
  }
}

}  // namespace
