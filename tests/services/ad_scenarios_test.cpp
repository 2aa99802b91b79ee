// Rewarded ads end to end: the game program plays level 1 until it is out of shots,
// against a private services server whose ad fills each case sets, and the player
// takes "+2 SHOTS".
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/game_program.h"

namespace {

namespace fs = std::filesystem;

// One row of the table. The scenario and config are file names without folder or extension, and
// several rows share a config: "fills" serves both the watched and the early-closed ad. The texts
// are plain substrings, not patterns, so key order and spacing count. Some hold a "line" number
// beside the checked condition, and that number has to match as well.
struct AdCase {
  const char* scenario;
  const char* config;
  std::vector<std::string> present;  // in the runner's output
  std::vector<std::string> absent;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// AdCase. It makes a failing parameter print as readable text instead of raw bytes.
void PrintTo(const AdCase& c, std::ostream* os) { *os << c.scenario << " against " << c.config; }

// One game run per case, so the runs go in parallel.
const AdCase kCases[] = {
    {"out_of_shots_watch",
     "fills",
     {R"("format":"rewarded","network":"A")", R"(shotsAllowed == 5","line":27,"ok":true)",
      R"("rewarded_received")"},
     {}},
    {"out_of_shots_close_early",
     "fills",
     {R"("format":"rewarded","network":"A")", R"(shotsAllowed == 3","line":25,"ok":true)"},
     {"rewarded_received"}},
    {"out_of_shots_no_fill",
     "no_fills",
     {R"({"ad":null,"line":17})", R"(No Rewarded active == true","line":18,"ok":true)",
      R"("RVD_AdNotAvailable1")"},
     {"rewarded_showed", "rewarded_received"}},
    {"out_of_shots_offline",
     "no_fills",
     {R"(No Internet active == true","line":20,"ok":true)", R"("no_internet_visit")",
      R"("internet_connected")"},
     {"rewarded_received"}},
    {"fallback_fills",
     "main_refuses_fallback_fills",
     {R"("format":"rewarded","network":"B")", R"("fallback_rewarded")",
      R"("fallback_rewarded_showed")", R"("rewarded_received")"},
     {"viewfail_fallback_rewarded"}},
    {"display_failure",
     "main_fails_fallback_fills",
     {R"("format":"rewarded","network":"B")", R"("rewarded_failed","viewfail_fallback_rewarded")",
      R"("viewfail_fallback_rewarded_showed")", R"("rewarded_received")"},
     {}},
};

class AdScenarios : public testing::TestWithParam<AdCase> {};

TEST_P(AdScenarios, OutOfShotsRewardedOffer) {
  const AdCase& c = GetParam();
  const fs::path dir = fs::path(MG_SOURCE_DIR) / "tests" / "scenarios" / "ads";
  {
    const fs::path scenario = dir / (std::string(c.scenario) + ".txt");
    const fs::path config = dir / (std::string(c.config) + ".json");
    // The arguments travel as one string, so the paths are quoted to keep a folder name with a
    // space in one piece.
    const testing_support::GameRun run =
        testing_support::RunGameProgram("--level 1 --scenario '" + scenario.string() +
                                        "' --services-config '" + config.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("\"error\""), std::string::npos) << run.output;
    for (const auto& text : c.present)
      EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
    // The absent texts prove that nothing was granted by mistake. Closing early must leave
    // shotsAllowed at 3 with no "rewarded_received", while the watched ad raises it to 5.
    for (const auto& text : c.absent)
      EXPECT_EQ(run.output.find(text), std::string::npos) << text << "\n" << run.output;
  }
}

// The scenario name becomes the test's suffix, for example
// OutOfShotsRewardedOffer/out_of_shots_watch. GoogleTest accepts only letters, digits and
// underscores there and needs each name to be unique, so two rows can't share a scenario.
INSTANTIATE_TEST_SUITE_P(Ads, AdScenarios, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<AdCase>& param) {
                           return std::string(param.param.scenario);
                         });

}  // namespace
