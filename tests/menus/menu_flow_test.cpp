// The road between the scenes, played headlessly by the real game program: a fresh
// installation through the tutorial into the menu, and a later start through the
// mode, level and kit screens into a level.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/game_program.h"

namespace {

namespace fs = std::filesystem;
using testing_support::GameRun;

fs::path Scenario(const std::string& name) {
  return fs::path(MG_SOURCE_DIR) / "tests" / "menus" / "scenarios" / (name + ".txt");
}

// A data directory kept across two runs of the game.
struct DataDir {
  fs::path path;
  DataDir() {
    std::string pattern = (fs::temp_directory_path() / "minigolf-menu-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~DataDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

void ExpectPassed(const GameRun& run) {
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("\"error\""), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\"ok\":true"), std::string::npos) << run.output;
}

TEST(MenuFlowScenarios, FirstRunPlaysTheTutorialAndTheNextStartOpensTheMenu) {
  ASSERT_TRUE(fs::exists(testing_support::GameProgram()));
  DataDir data;
  const std::string dir = " --data-dir '" + data.path.string() + "'";
  const GameRun first = testing_support::RunGameProgram(
      "--scenario '" + Scenario("first_run_tutorial").string() + "'" + dir);
  ExpectPassed(first);
  EXPECT_NE(first.output.find("\"setting\":\"Run Count\",\"value\":1}"), std::string::npos)
      << first.output;

  // The second start skips the tutorial: the same data directory opens the menu.
  const GameRun second = testing_support::RunGameProgram(
      "--scenario '" + Scenario("next_start_opens_menu").string() + "'" + dir);
  EXPECT_EQ(second.exitCode, 0) << second.output;
  EXPECT_NE(second.output.find("\"reached\":\"Canvas/Main Screen active\""), std::string::npos)
      << second.output;
}

TEST(MenuFlowScenarios, TheLevelMapCreatesOneFilePerLevel) {
  DataDir data;
  const GameRun run =
      testing_support::RunGameProgram("--scenario '" + Scenario("menu_to_level").string() +
                                      "' --data-dir '" + data.path.string() + "'");
  ExpectPassed(run);
  int files = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(data.path / "LevelsData", ec))
    files += e.is_regular_file() ? 1 : 0;
  EXPECT_GE(files, 11) << "levels 2 to 12 of mode 0 get their files";
  EXPECT_NE(run.output.find("\"mode_1_level_1_selected\""), std::string::npos) << run.output;
}

}  // namespace
