#pragma once
// What the demos share: a window (or a headless run) and the frame loop, set up
// from the parsed command line.

#include <functional>

#include "runner/command_line.h"

namespace eng {
class Scene;
}

namespace app {

// Opens the window unless --headless, builds the demo scene, runs the loop. With
// --screenshot and no --frames, the frame after defaultShotFrames is written.
// Returns the process exit code.
int RunDemo(const golf::CommandLine& cl, const char* title, int defaultShotFrames,
            const std::function<void(eng::Scene&)>& build);

}  // namespace app
