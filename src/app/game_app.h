#pragma once
// Runs the game (or a demo) for the parsed command line: window or headless loop.

#include "platform/runner/command_line.h"
#include "platform/runner/scenario.h"

namespace golf {

int RunGame(const eng::CommandLine& cl, eng::ScenarioRunner* runner);

}  // namespace golf
