/*
 * Finds the game beside the tests, runs it through a shell and returns its standard output and
 * exit code.
 */
#include "support/game_program.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>

namespace testing_support {

namespace fs = std::filesystem;

fs::path GameProgram() {
  std::array<char, 4096> self{};
  const ssize_t n = readlink("/proc/self/exe", self.data(), self.size() - 1);
  if (n <= 0) return {};
  // readlink adds no terminator, so n sets the length. For example, build/tests/x gives
  // build/minigolf.
  return fs::path(std::string(self.data(), size_t(n))).parent_path().parent_path() / "minigolf";
}

GameRun PlayScenario(int level, const fs::path& scenario) {
  return RunGameProgram("--level " + std::to_string(level) + " --scenario '" + scenario.string() +
                        "'");
}

GameRun RunGameProgram(const std::string& arguments) {
  const std::string command = "'" + GameProgram().string() + "' " + arguments + " 2>/dev/null";
  GameRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buf{};
  size_t got = 0;
  while ((got = fread(buf.data(), 1, buf.size(), pipe)) > 0) run.output.append(buf.data(), got);
  const int status = pclose(pipe);
  // A run ended by a signal has no exit code and reports -1, the same as a failed popen.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace testing_support
