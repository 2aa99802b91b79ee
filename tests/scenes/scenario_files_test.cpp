// The level scenarios under tests/scenarios/ play the real game headlessly through
// pointer input (press on the ball, drag, release) and must end in a win. Each runs
// the game program as a player would start it: minigolf --level N --scenario FILE.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// The game program sits at the top of the build tree, beside the tests folder.
fs::path GameProgram() {
  std::array<char, 4096> self{};
  const ssize_t n = readlink("/proc/self/exe", self.data(), self.size() - 1);
  if (n <= 0) return {};
  return fs::path(std::string(self.data(), size_t(n))).parent_path().parent_path() / "minigolf";
}

struct GameRun {
  int exitCode = -1;
  std::string output;
};

GameRun Play(const fs::path& program, int level, const fs::path& scenario) {
  const std::string command = "'" + program.string() + "' --level " + std::to_string(level) +
                              " --scenario '" + scenario.string() + "' 2>/dev/null";
  GameRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buf{};
  size_t got = 0;
  while ((got = fread(buf.data(), 1, buf.size(), pipe)) > 0) run.output.append(buf.data(), got);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(LevelScenarios, LevelsOneToThreeArePlayedToAWin) {
  const fs::path program = GameProgram();
  ASSERT_TRUE(fs::exists(program)) << "build the game program first: " << program;
  for (int level = 1; level <= 3; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    const fs::path scenario = fs::path(MG_SOURCE_DIR) / "tests" / "scenarios" /
                              ("level_" + std::to_string(level) + "_win.txt");
    ASSERT_TRUE(fs::exists(scenario)) << scenario;
    const GameRun run = Play(program, level, scenario);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("\"reached\":\"Player PlayerController.hasPot\""), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("\"reached\":\"In-Game Interface/Win Panel active\""),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("\"error\""), std::string::npos) << run.output;
  }
}

}  // namespace
