#pragma once
// Course tools of the command line, each playing levels headlessly through the game:
//
//   --check-courses [--level N | --lucky-shot N | --mini-game N | --bonus] [--solutions DIR]
//                   [--course FILE]
//       replays every course's recorded solution (the numbered levels, then the lucky-shot
//       and mini-game courses) and prints a table (course, allowed shots, par, the bot's
//       par, par found or what the bonus strike earned, solution length); exits 1 when a
//       course has no solution, a level is not holed within its allowed shots, a bonus
//       strike misses the best target (the inner ring, the highest multiplier), or the
//       ball leaves the course on the way. --course plays FILE in place of the course's
//       own (a course being edited).
//   --find-solutions [--level N] [--solutions DIR] [--jobs J] [--write] [--after FILE]
//       a bot that tries strikes on the ball (real drags through the scripted
//       pointer) and keeps the best, shot by shot, refusing strikes that take the
//       ball off the course; prints the par it found, how many of its candidate
//       strikes holed out and the solution, and with --write stores it where the
//       checker reads it. --after starts it from the strikes of a scenario (the
//       opening of a route that goes away from the cup before it comes back).

#include <optional>

#include "runner/command_line.h"

namespace app {

// The exit code when the command line asks for a course tool; nullopt otherwise.
std::optional<int> RunCourseTool(const golf::CommandLine& cl);

int CheckCourses(const golf::CommandLine& cl);
int FindSolutions(const golf::CommandLine& cl);

}  // namespace app
