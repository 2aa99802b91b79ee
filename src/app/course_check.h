#pragma once
// Course tools of the command line, each playing levels headlessly through the game:
//
//   --check-courses [--level N] [--solutions DIR]
//       replays every numbered level's recorded solution and prints a table (level,
//       allowed shots, par found, solution length); exits 1 when a level is not holed
//       within its allowed shots or has no solution.
//   --find-solutions [--level N] [--solutions DIR] [--jobs J] [--write]
//       a bot that tries strikes on the ball (real drags through the scripted
//       pointer) and keeps the best, shot by shot; prints the par it found and the
//       solution, and with --write stores it where the checker reads it.

#include <optional>

#include "platform/runner/command_line.h"

namespace app {

// The exit code when the command line asks for a course tool; nullopt otherwise.
std::optional<int> RunCourseTool(const eng::CommandLine& cl);

int CheckCourses(const eng::CommandLine& cl);
int FindSolutions(const eng::CommandLine& cl);

}  // namespace app
