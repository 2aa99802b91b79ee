#include "platform/render/main_loop.h"

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/draw2d.h"
#include "platform/render/window.h"

namespace eng {

int RunMainLoop(Engine& engine, Window* window, const MainLoopOptions& o) {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  const bool shot = !o.screenshot.empty();
  const int frames = shot && o.frames <= 0 && !o.beforeFrame ? 1 : o.frames;
  for (long frame = 1; !Application::quitRequested(); ++frame) {
    if (window) window->PumpEvents();
    const auto now = Clock::now();
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    if (o.fixedFrameTime > 0) dt = o.fixedFrameTime;
    const bool scriptEnded = o.beforeFrame && !o.beforeFrame();
    const bool lastFrame = (frames > 0 && frame >= frames) || scriptEnded;
    if (lastFrame && shot) ScreenCapture::CaptureScreenshot(o.screenshot);
    engine.Tick(dt);
    if (lastFrame) break;
    // Without vsync (a window under Xvfb, or none) keep to the target frame rate.
    if (!window && o.fixedFrameTime <= 0) {
      const int fps = std::max(1, Application::targetFrameRate);
      std::this_thread::sleep_until(now + std::chrono::microseconds(1000000 / fps));
    }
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
