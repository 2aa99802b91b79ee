#pragma once
// The rendering demo: a small course with the ball, trail, aim line, confetti and
// shadows, seen through the orbit camera rig.
//
//   minigolf --demo render [--screenshot FILE] [--frames N] [--gles] [--headless]
//            [--skip-intro] [--size WxH] [--msaa N]
//
// With --screenshot the demo runs N frames (default 240) at a fixed 1/60 s, writes
// the last frame to FILE as PNG and exits. Returns the process exit code.

#include "runner/command_line.h"

namespace app {

int RunRenderDemo(const golf::CommandLine& cl);

}  // namespace app
