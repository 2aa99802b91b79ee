#pragma once
// Runs the built game program headlessly on a scenario, as a player would start it:
// minigolf --level N --scenario FILE.

#include <filesystem>
#include <string>

namespace testing_support {

// The game program sits at the top of the build tree, beside the tests folder.
std::filesystem::path GameProgram();

struct GameRun {
  int exitCode = -1;
  std::string output;  // the runner's JSON lines
};

GameRun PlayScenario(int level, const std::filesystem::path& scenario);
// The game program with these arguments (already quoted where needed).
GameRun RunGameProgram(const std::string& arguments);

}  // namespace testing_support
