#pragma once
// The frame loop for the windowed game and the demos: pumps window events, ticks
// the engine with the measured frame time (or a fixed one), and can write the
// frame after N frames to a PNG and stop.
//
// Pacing: the loop keeps to Application::targetFrameRate (60 unless set; 0 or less
// runs as fast as the machine allows), sleeping out the rest of each frame, so a
// window without vertical sync does not spin a core. While the window is minimised
// (interactive runs) nothing is ticked or drawn; the loop waits for the window to come back, and
// the first frame after that does not jump by the time spent away.

#include <cstdio>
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
  // Per-frame times are written here as CSV, one line a frame (see FrameLog).
  std::string frameLog;
  // Told after every frame how long it took (seconds from one frame's start to the
  // next, the engine's work alone), e.g. for a frame-rate figure on screen.
  std::function<void(float interval, float work)> afterFrame;
};

// Per-frame times of a window run, as CSV: a header line
// "frame,interval_ms,work_ms", then one line a frame: the frame's number, the time
// since the previous frame started and the time the engine spent on this frame
// (the rest of the interval is waiting for the frame rate or the display).
class FrameLog {
 public:
  // A file that cannot be opened is logged and the run goes on without it.
  explicit FrameLog(const std::string& path);
  ~FrameLog();
  FrameLog(const FrameLog&) = delete;
  FrameLog& operator=(const FrameLog&) = delete;
  bool ok() const { return file_ != nullptr; }
  void Add(long frame, float interval, float work);

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
};

// Returns the process exit code: 0, or 1 when a requested screenshot failed.
int RunMainLoop(Engine& engine, Window* window, const MainLoopOptions& options);

}  // namespace eng
