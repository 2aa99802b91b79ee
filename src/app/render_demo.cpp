#include "app/render_demo.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/camera/render_demo_scene.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/main_loop.h"
#include "platform/render/render_settings.h"
#include "platform/render/window.h"

namespace app {

namespace {

bool ParseInt(const char* text, int& out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (!end || *end != '\0' || v < 0 || v > 1000000) return false;
  out = int(v);
  return true;
}

}  // namespace

int RunRenderDemo(int argc, char** argv) {
  eng::WindowSettings ws;
  ws.title = "Mini Golf - render demo";
  eng::MainLoopOptions loop;
  eng::RenderDemoOptions demo;
  bool headless = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--screenshot") {
      const char* f = next();
      if (!f) {
        eng::Log::Error("demo", "--screenshot needs a file name");
        return 2;
      }
      loop.screenshot = f;
    } else if (a == "--frames") {
      const char* n = next();
      if (!n || !ParseInt(n, loop.frames)) {
        eng::Log::Error("demo", "--frames needs a whole number of frames");
        return 2;
      }
    } else if (a == "--size") {
      const char* s = next();
      int w = 0, h = 0;
      if (!s || std::sscanf(s, "%dx%d", &w, &h) != 2 || w < 16 || h < 16 || w > 8192 || h > 8192) {
        eng::Log::Error("demo", "--size needs WIDTHxHEIGHT, e.g. 540x960");
        return 2;
      }
      ws.width = w;
      ws.height = h;
    } else if (a == "--msaa") {
      const char* n = next();
      int samples = 0;
      if (!n || !ParseInt(n, samples) || samples < 1 || samples > 16) {
        eng::Log::Error("demo", "--msaa needs 1 to 16 samples");
        return 2;
      }
      eng::RenderSettings::msaaSamples = samples;
    } else if (a == "--gles") {
      ws.gles = true;
    } else if (a == "--headless") {
      headless = true;
    } else if (a == "--skip-intro") {
      demo.skipOpeningBlend = true;
    }
    // Other arguments belong to the rest of the program (--demo render, ...).
  }
  if (!loop.screenshot.empty()) {
    if (loop.frames <= 0) loop.frames = 240;
    loop.fixedFrameTime = 1.f / 60.f;
  }

  eng::Application::SetHeadless(headless);
  eng::Engine engine(eng::EngineConfig{.headless = headless});
  std::unique_ptr<eng::Window> window;
  if (!headless) {
    window = eng::Window::Open(ws);
    if (!window) {
      eng::Log::Error("demo", "no window could be opened (is there a display?); try --headless");
      return 1;
    }
  } else if (!loop.screenshot.empty()) {
    eng::Log::Warning("demo", "--headless draws nothing; the screenshot shows only the sky colour");
  }
  eng::BuildRenderDemoScene(engine.activeScene(), demo);
  return eng::RunMainLoop(engine, window.get(), loop);
}

}  // namespace app
