// The level controller and its panels in the real game, played headlessly through
// pointer input and panel buttons: a win that leads on to the next level, and a
// level lost after running out of shots.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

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

GameRun Play(int level, const std::string& name) {
  const fs::path scenario = fs::path(MG_SOURCE_DIR) / "tests" / "level" / "scenarios" / (name + ".txt");
  const std::string command = "'" + GameProgram().string() + "' --level " + std::to_string(level) +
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

TEST(LevelFlowScenarios, WinPaysAndNextLevelFollowsLosingOffersARetry) {
  ASSERT_TRUE(fs::exists(GameProgram())) << "build the game program first: " << GameProgram();
  // Each file checks its own steps (expect lines); a failed one ends the run with 1.
  for (const char* scenario : {"win_then_next_level", "out_of_shots_then_lose"}) {
    SCOPED_TRACE(scenario);
    const GameRun run = Play(1, scenario);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("\"error\""), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\"ok\":true"), std::string::npos) << run.output;
  }
}

}  // namespace
