/*
 * Drives the engine tick by tick and decides when the run ends. A pass pumps the window, measures
 * the time since the previous start, asks the before-frame callback, ticks, reports the times and
 * sleeps. A frame limit or a false callback still ticks that last frame, while a quit request
 * stops before the next one.
 */
#include "platform/render/main_loop.h"

#include <SDL.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/draw2d.h"
#include "platform/render/window.h"

namespace eng {

FrameLog::FrameLog(const std::string& path) : path_(path) {
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    Log::Error("render", "frame log '", path, "' cannot be written (", std::strerror(errno),
               "); running without it");
    return;
  }
  std::fputs("frame,interval_ms,work_ms\n", file_);
}

FrameLog::~FrameLog() {
  if (!file_) return;
  if (std::fclose(file_) != 0)
    Log::Error("render", "frame log '", path_, "' was not completely written");
}

void FrameLog::Add(long frame, float interval, float work) {
  if (file_) std::fprintf(file_, "%ld,%.3f,%.3f\n", frame, interval * 1000.f, work * 1000.f);
}

int RunMainLoop(Engine& engine, Window* window, const MainLoopOptions& o) {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  const bool shot = !o.screenshot.empty();
  // A screenshot with neither a frame count nor a callback would have no last frame to be taken
  // on, so it gets a count of 1; with a callback the count stays as given.
  const int frames = shot && o.frames <= 0 && !o.beforeFrame ? 1 : o.frames;
  std::unique_ptr<FrameLog> log;
  if (!o.frameLog.empty()) log = std::make_unique<FrameLog>(o.frameLog);
  for (long frame = 1; !Application::quitRequested(); ++frame) {
    if (window) window->PumpEvents();
    if (window && o.fixedFrameTime <= 0 && window->minimized()) {
      // Nothing to show: wait for the window to come back, and do not count the
      // time away as game time.
      SDL_WaitEventTimeout(nullptr, 100);
      last = Clock::now();
      // Cancels the loop's increment, so waiting uses up no frame number.
      --frame;
      continue;
    }
    const auto now = Clock::now();
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    if (o.fixedFrameTime > 0) dt = o.fixedFrameTime;
    const bool scriptEnded = o.beforeFrame && !o.beforeFrame();
    const bool lastFrame = (frames > 0 && frame >= frames) || scriptEnded;
    // Requested before the tick, because the loop breaks after this one and no later frame could
    // serve the request.
    if (lastFrame && shot) ScreenCapture::CaptureScreenshot(o.screenshot);
    engine.Tick(dt);
    const float work = std::chrono::duration<float>(Clock::now() - now).count();
    if (log) log->Add(frame, frame == 1 ? 0.f : dt, work);
    if (o.afterFrame) o.afterFrame(dt, work);
    if (lastFrame) break;
    // Keep to the target frame rate (a fixed frame time runs as fast as it can:
    // screenshots and scripted runs).
    const int fps = Application::targetFrameRate;
    // The deadline counts from the frame's start, so work shortens the sleep: at 60 the period is
    // 16666 microseconds, and 10 ms of work leaves about 6.7 ms.
    if (o.fixedFrameTime <= 0 && fps > 0)
      std::this_thread::sleep_until(now + std::chrono::microseconds(1000000 / fps));
  }
  if (shot) {
    std::error_code ec;
    if (!std::filesystem::exists(o.screenshot, ec)) {
      Log::Error("render", "screenshot '", o.screenshot, "' was not written");
      return 1;
    }
  }
  return 0;
}

}  // namespace eng
