// The power-ups in the real game, played headlessly: the counts on a fresh
// installation and the ad refill, ball in hand's reach and refused spots, the rewind
// back to where the last shot was struck, its ad refill, a refill with no ad to show, and
// no restore point carried over from one level to the next.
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
  // Lines that probe the ball where a shot was struck, where it came to rest (0: not
  // probed) and where a rewind put it back.
  int struckLine = 0, restedLine = 0, rewoundLine = 0;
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
     {},
     13,
     20,
     27},
    {"powerups_rewind_refill",
     1,
     "fills",
     {R"({"ad":null,"line":12})", R"({"line":25,"setting":"rewinds","value":0})",
      R"("gp_powerup_reverseball_rvd_showed")", R"("gp_powerup_reverseball_rvd_received")"},
     {},
     13,
     0,
     24},
    {"powerups_no_fill",
     1,
     "no_fills",
     {R"({"line":15,"setting":"freeHands","value":0})", R"("gp_powerup_balinhand_rvd_click")"},
     {"gp_powerup_balinhand_rvd_received", "rewarded_showed"}},
    // Level 2's tee (19) is where restoring the last shot's place leaves the ball (22).
    {"powerups_restore_next_level", 1, nullptr, {}, {}, 19, 0, 22},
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

  if (c.struckLine) {
    const auto distance = [&](int a, int b) {
      const auto p = ProbeOnLine(run.output, a), q = ProbeOnLine(run.output, b);
      if (!p || !q) return -1.0;
      double sum = 0;
      for (int i = 0; i < 3; ++i) {
        const double d = (*p)[i].get<double>() - (*q)[i].get<double>();
        sum += d * d;
      }
      return std::sqrt(sum);
    };
    if (c.restedLine) {
      EXPECT_GT(distance(c.struckLine, c.restedLine), 1.0) << run.output;
    }
    const double back = distance(c.struckLine, c.rewoundLine);
    EXPECT_GE(back, 0.0) << "a position was not probed\n" << run.output;
    EXPECT_LT(back, 0.02) << run.output;
  }
}

INSTANTIATE_TEST_SUITE_P(PowerUps, PowerUpScenarios, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PowerUpCase>& param) {
                           return std::string(param.param.scenario);
                         });

}  // namespace
