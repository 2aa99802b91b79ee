// The power-ups in the real game, played headlessly: the counts on a fresh
// installation and the ad refill, ball in hand's reach and refused spots, the rewind
// back to where the last shot was struck, and a refill with no ad to show.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/reflection.h"
#include "support/game_program.h"

namespace {

namespace fs = std::filesystem;

struct PowerUpCase {
  const char* scenario;
  int level;
  const char* adConfig;  // under tests/scenarios/ads, or nullptr: no services server
  std::vector<std::string> present;
  std::vector<std::string> absent;
};

void PrintTo(const PowerUpCase& c, std::ostream* os) { *os << c.scenario; }

const PowerUpCase kCases[] = {
    {"powerups_counts_and_refill",
     1,
     "fills",
     {R"({"line":32,"setting":"freeHands","value":0})",
      R"({"line":39,"setting":"freeHands","value":0})", R"("gp_powerup_balinhand_click_online")",
      R"("gp_powerup_balinhand_rvd_showed")", R"("gp_powerup_balinhand_rvd_received")"},
     {}},
    {"powerups_ball_in_hand", 4, nullptr, {R"({"line":32,"setting":"freeHands","value":1})"}, {}},
    {"powerups_rewind",
     1,
     nullptr,
     {R"({"line":11,"setting":"rewinds","value":null})",
      R"({"line":31,"setting":"rewinds","value":1})"},
     {}},
    {"powerups_no_fill",
     1,
     "no_fills",
     {R"({"line":15,"setting":"freeHands","value":0})", R"("gp_powerup_balinhand_rvd_click")"},
     {"gp_powerup_balinhand_rvd_received", "rewarded_showed"}},
};

// The value a probe printed on a scenario line.
std::optional<eng::Json> ProbeOnLine(const std::string& output, int line) {
  std::istringstream lines(output);
  for (std::string text; std::getline(lines, text);) {
    if (text.empty() || text[0] != '{') continue;
    const eng::Json j = eng::Json::parse(text, nullptr, false);
    if (j.is_object() && j.value("line", -1) == line && j.contains("probe")) return j["value"];
  }
  return std::nullopt;
}

class PowerUpScenarios : public testing::TestWithParam<PowerUpCase> {};

TEST_P(PowerUpScenarios, PlayedThrough) {
  const PowerUpCase& c = GetParam();
  const fs::path source(MG_SOURCE_DIR);
  const fs::path scenario =
      source / "tests" / "level" / "scenarios" / (std::string(c.scenario) + ".txt");
  std::string arguments =
      "--level " + std::to_string(c.level) + " --scenario '" + scenario.string() + "'";
  if (c.adConfig)
    arguments +=
        " --services-config '" +
        (source / "tests" / "scenarios" / "ads" / (std::string(c.adConfig) + ".json")).string() +
        "'";
  const testing_support::GameRun run = testing_support::RunGameProgram(arguments);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("\"error\""), std::string::npos) << run.output;
  for (const auto& text : c.present)
    EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
  for (const auto& text : c.absent)
    EXPECT_EQ(run.output.find(text), std::string::npos) << text << "\n" << run.output;

  if (std::string(c.scenario) == "powerups_rewind") {
    // Struck from (line 13), rolled away (line 20), rewound to where it was struck (27).
    const auto struck = ProbeOnLine(run.output, 13), rested = ProbeOnLine(run.output, 20),
               rewound = ProbeOnLine(run.output, 27);
    ASSERT_TRUE(struck && rested && rewound) << run.output;
    auto distance = [](const eng::Json& a, const eng::Json& b) {
      double sum = 0;
      for (int i = 0; i < 3; ++i)
        sum +=
            (a[i].get<double>() - b[i].get<double>()) * (a[i].get<double>() - b[i].get<double>());
      return std::sqrt(sum);
    };
    EXPECT_GT(distance(*struck, *rested), 1.0) << run.output;
    EXPECT_LT(distance(*struck, *rewound), 0.02) << run.output;
  }
}

INSTANTIATE_TEST_SUITE_P(PowerUps, PowerUpScenarios, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PowerUpCase>& param) {
                           return std::string(param.param.scenario);
                         });

}  // namespace
