/*
 * Turns a parsed command line into window and loop settings, starts an engine, lets the caller's
 * callback fill the active scene and hands engine and window to the main loop, whose result
 * becomes the exit code. A headless run passes a null window, and a window that cannot be opened
 * returns 1 before the scene is built.
 */
#include "app/demo_window.h"

#include <memory>

#include "app/frame_rate_overlay.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/main_loop.h"
#include "platform/render/window.h"

namespace app {

int RunDemo(const golf::CommandLine& cl, const char* title, int defaultShotFrames,
            const std::function<void(eng::Scene&)>& build) {
  eng::WindowSettings ws;
  ws.title = title;
  ws.width = cl.width;
  ws.height = cl.height;
  ws.gles = cl.gles;
  ws.fullscreen = cl.fullscreen;
  eng::MainLoopOptions loop;
  loop.screenshot = cl.screenshot;
  loop.frames = cl.frames > 0 ? cl.frames : 0;
  // A fixed 1/60 s step ties the picture to the frame number: 240 frames are 4 s of game time
  // however slowly they draw.
  if (!loop.screenshot.empty()) {
    if (loop.frames <= 0) loop.frames = defaultShotFrames;
    loop.fixedFrameTime = 1.f / 60.f;
  }

  eng::Application::SetHeadless(cl.headless);
  eng::Engine engine(eng::EngineConfig{.headless = cl.headless});
  std::unique_ptr<eng::Window> window;
  if (!cl.headless) {
    window = eng::Window::Open(ws);
    if (!window) {
      eng::Log::Error("demo", "no window could be opened (is there a display?); try --headless");
      return 1;
    }
  } else if (!loop.screenshot.empty()) {
    eng::Log::Warning("demo", "--headless draws nothing; the screenshot shows only the sky colour");
  }
  build(engine.activeScene());
  loop.frameLog = cl.frameLog;
  if (cl.maxFps >= 0) eng::Application::targetFrameRate = cl.maxFps;
  if (cl.showFps) loop.afterFrame = ShowFrameRate();
  return eng::RunMainLoop(engine, window.get(), loop);
}

}  // namespace app
