#pragma once
// Runs the game (or a demo) for the parsed command line: window or headless loop.

#include "platform/runner/scenario.h"
#include "runner/command_line.h"

namespace golf {

int RunGame(const golf::CommandLine& cl, eng::ScenarioRunner* runner);

}  // namespace golf
