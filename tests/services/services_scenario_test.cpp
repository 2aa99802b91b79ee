// Level 1 played headlessly to a win against a private services server started by
// the game itself (--services-config): the server's event file holds the level's
// events in the order they happened.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/engine_test.h"
#include "support/game_program.h"

namespace {

namespace fs = std::filesystem;

TEST(ServicesScenario, Level1WinReachesTheServerInOrder) {
  testing_support::TempDir data;
  const fs::path source(MG_SOURCE_DIR);
  const auto run = testing_support::RunGameProgram(
      "--level 1 --scenario '" + (source / "tests/scenarios/services_level_1_win.txt").string() +
      "' --services-config '" + (source / "assets/services/services.json").string() +
      "' --data-dir '" + data.path().string() + "'");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("\"error\""), std::string::npos) << run.output;

  std::ifstream in(data.path() / "services-server/events.jsonl");
  ASSERT_TRUE(in) << "no event file";
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);)
    names.push_back(nlohmann::json::parse(line)["name"]);
  const auto started = std::find(names.begin(), names.end(), "level_1_started");
  const auto win = std::find(names.begin(), names.end(), "level_1_win");
  ASSERT_NE(started, names.end()) << run.output;
  ASSERT_NE(win, names.end()) << run.output;
  EXPECT_LT(started, win);
}

}  // namespace
