#pragma once
// The interface demo: a pause screen as the game shows it, with its panel, buttons,
// captions, switches, a volume slider and a shot-count dial, animated in by tweens.
//
//   minigolf --demo ui [--screenshot FILE] [--frames N] [--size WxH] [--headless]

#include "runner/command_line.h"

namespace eng {
class Scene;
}

namespace app {

// Builds the screen into a scene (its canvas and everything on it).
void BuildUiDemo(eng::Scene& scene);
// Opens a window (or runs headless) and shows the screen. Returns the exit code.
int RunUiDemo(const golf::CommandLine& cl);

}  // namespace app
