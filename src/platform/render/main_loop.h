#pragma once
// The frame loop for the windowed game and the demos: pumps window events, ticks
// the engine with the measured frame time (or a fixed one), and can write the
// frame after N frames to a PNG and stop.

#include <functional>
#include <string>

namespace eng {

class Engine;
class Window;

struct MainLoopOptions {
  int frames = 0;              // stop after this many frames (0: until quit)
  std::string screenshot;      // written after the last frame (needs frames > 0)
  float fixedFrameTime = 0.f;  // > 0: every frame advances this much (reproducible shots)
  // Asked before every frame; false makes that frame the last (a scripted run ending).
  std::function<bool()> beforeFrame;
};

// Returns the process exit code: 0, or 1 when a requested screenshot failed.
int RunMainLoop(Engine& engine, Window* window, const MainLoopOptions& options);

}  // namespace eng
