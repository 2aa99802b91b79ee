#include "app/game_app.h"

#include "app/frame_rate_overlay.h"
#include "app/runner_bindings.h"

#include <cstdio>

#include "menus/menu_manager.h"
#include "platform/core/application.h"
#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/render/main_loop.h"
#include "platform/render/window.h"
#include "scenes/game_scene.h"
#include "services/ads/ads_manager.h"
#include "services/remote_config/connection_detector.h"

namespace golf {

namespace {
constexpr float kHeadlessFrame = 1.f / 60.f;

// The headless loop: fixed frames, the scenario steps before each one, the wall
// clock advancing with game time.
int RunHeadless(eng::Engine& engine, const eng::CommandLine& cl, eng::ScenarioRunner* runner) {
  int frame = 0;
  for (;;) {
    if (runner && !runner->BeforeFrame(kHeadlessFrame) && (runner->finished() || runner->failed()))
      break;
    if (cl.frames >= 0 && frame >= cl.frames) break;
    if (!runner && cl.frames < 0 && frame >= 600) break;  // a plain headless run lasts 10 s
    engine.Tick(kHeadlessFrame);
    if (eng::Clock::IsFixed()) eng::Clock::Advance(kHeadlessFrame);
    ++frame;
    if (eng::Application::quitRequested()) break;
  }
  if (runner && runner->failed()) return 1;
  return 0;
}
}  // namespace

int RunGame(const eng::CommandLine& cl, eng::ScenarioRunner* runner) {
  eng::Engine engine(eng::EngineConfig{.headless = cl.headless});
  std::unique_ptr<eng::Window> window;
  if (!cl.headless) {
    eng::WindowSettings ws;
    ws.width = cl.width;
    ws.height = cl.height;
    ws.fullscreen = cl.fullscreen;
    ws.gles = cl.gles;
    window = eng::Window::Open(ws);
    if (!window) {
      std::fprintf(stderr,
                   "minigolf: no window could be opened (no display?); try --headless\n");
      return 1;
    }
  }
  BindRunnerHooks();
  // What the start-up scene sets up before the first game scene: the catalogue holder,
  // which then survives scene loads.
  try {
    eng::Resources::Instantiate("Catalogue/Catalogue");
  } catch (const eng::TemplateError& e) {
    eng::Log::Error("app", "no catalogue: ", e.what());
  }
  // The connection watcher and the advertisement set-up live for the whole run, so
  // ads are loading by the time the player first asks for one.
  ConnectionDetector::Ensure();
  AdsManager::Ensure();
  SetCommandLineSelection(cl.mode >= 0 ? cl.mode : 0, cl.level >= 1 ? cl.level : 1);
  RegisterGameScene();
  eng::SceneManager::LoadSceneImmediate(kGameSceneIndex);

  int rc = 0;
  if (window) {
    eng::MainLoopOptions loop;
    loop.frames = cl.frames > 0 ? cl.frames : 0;
    loop.screenshot = cl.screenshot;
    if (!cl.screenshot.empty() || runner) loop.fixedFrameTime = kHeadlessFrame;
    loop.frameLog = cl.frameLog;
    if (cl.maxFps >= 0) eng::Application::targetFrameRate = cl.maxFps;
    if (cl.showFps) loop.afterFrame = app::ShowFrameRate();
    if (runner) {
      loop.beforeFrame = [runner] {
        return runner->BeforeFrame(kHeadlessFrame) || !(runner->finished() || runner->failed());
      };
    }
    rc = eng::RunMainLoop(engine, window.get(), loop);
    if (runner && runner->failed()) rc = 1;
  } else {
    rc = RunHeadless(engine, cl, runner);
  }
  eng::Application::Quit();
  return rc;
}

}  // namespace golf
