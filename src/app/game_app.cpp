/*
 * Runs one session from set-up to exit code. RunGame creates the engine and, unless headless, a
 * window, then picks the quality, binds the scenario hooks and registers the three scenes before
 * it loads one of them. The command line decides which: a match, a bonus course, a level or the
 * start-up scene; the direct routes set up the run services and the selection before the load.
 * Frames then come from the platform's main loop or from RunHeadless, and a failed scenario makes
 * the result 1.
 */
#include "app/game_app.h"

#include <cstdio>

#include "app/frame_rate_overlay.h"
#include "app/runner_bindings.h"
#include "level/level_manager.h"
#include "level/level_type.h"
#include "menus/menu_manager.h"
#include "platform/core/application.h"
#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/device/device_info.h"
#include "platform/render/main_loop.h"
#include "platform/render/quality_settings.h"
#include "platform/render/window.h"
#include "scenes/game_scene.h"
#include "scenes/menu_scene.h"
#include "scenes/startup_scene.h"

namespace golf {

namespace {
constexpr float kHeadlessFrame = 1.f / 60.f;

// The headless loop: fixed frames, the scenario steps before each one, the wall
// clock advancing with game time.
int RunHeadless(eng::Engine& engine, const golf::CommandLine& cl, eng::ScenarioRunner* runner) {
  int frame = 0;
  for (;;) {
    // A false from BeforeFrame is not enough to stop; the runner must also have finished or
    // failed, otherwise the frame still runs.
    if (runner && !runner->BeforeFrame(kHeadlessFrame) && (runner->finished() || runner->failed()))
      break;
    // Tested before the tick, so a limit of 0 runs no frame and a limit of 5 runs exactly five
    // unless something stops the loop sooner. A negative count sets no limit.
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
// The command line's quality level, or the device's: memory, and whether the
// pixels are drawn on the CPU.
void ChooseQuality(const golf::CommandLine& cl, const eng::Window* window) {
  const int memory = eng::DeviceInfo::systemMemorySize();
  // Without a window there is no renderer to ask, so a headless run is judged by its memory alone.
  const bool software = window && window->softwareRenderer();
  const eng::QualityLevel level = cl.quality >= 0
                                      ? eng::QualityLevel(cl.quality)
                                      : eng::QualitySettings::ForDevice(memory, software);
  eng::QualitySettings::SetLevel(level);
  if (cl.quality >= 0)
    eng::Log::Info("app", "quality ", eng::QualitySettings::Name(level), " (--quality)");
  else
    eng::Log::Info("app", "quality ", eng::QualitySettings::Name(level), " for ", memory,
                   " MB of memory", software ? " and a software renderer" : "");
}
}  // namespace

int RunGame(const golf::CommandLine& cl, eng::ScenarioRunner* runner) {
  // Declared before the window, so that on return the window is destroyed first, while the engine
  // still exists.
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
      std::fprintf(stderr, "minigolf: no window could be opened (no display?); try --headless\n");
      return 1;
    }
  }
  ChooseQuality(cl, window.get());
  BindRunnerHooks();
  RegisterStartupScene();
  RegisterMenuScene();
  RegisterGameScene();
  // The first matching branch wins: a match overrides a bonus course, which overrides a level. The
  // match number is used as given, counting from 0.
  if (cl.match >= 0) {
    // A match on a chosen course, as the lobby would have started it.
    SetUpRunServices();
    SetCommandLineSelection(cl.mode >= 0 ? cl.mode : 0, 1);
    golf::LevelType::type = golf::LevelType::Type::PVP;
    golf::LevelManager::matchCourse = cl.match;
    eng::SceneManager::LoadSceneImmediate(kGameSceneIndex);
  } else if (cl.luckyShot >= 1 || cl.miniGame >= 1) {
    // A lucky-shot or mini-game course on its own, outside the schedule.
    SetUpRunServices();
    SetCommandLineSelection(0, 1);
    golf::LevelType::type =
        cl.luckyShot >= 1 ? golf::LevelType::Type::LUCKY_SHOT : golf::LevelType::Type::MINI_GAME;
    // The command line counts bonus courses from 1 and bonusCourse from 0, so luckyShot 3 stores
    // 2. If both kinds are given, the lucky shot wins here and in the type above.
    golf::LevelManager::bonusCourse = (cl.luckyShot >= 1 ? cl.luckyShot : cl.miniGame) - 1;
    eng::SceneManager::LoadSceneImmediate(kGameSceneIndex);
  } else if (cl.level >= 1 || cl.mode >= 0) {
    // A level chosen on the command line opens straight away, with what the start-up
    // scene would have set up.
    SetUpRunServices();
    // A mode given alone opens level 1 and a level given alone uses mode 0.
    SetCommandLineSelection(cl.mode >= 0 ? cl.mode : 0, cl.level >= 1 ? cl.level : 1);
    eng::SceneManager::LoadSceneImmediate(kGameSceneIndex);
  } else {
    eng::SceneManager::LoadSceneImmediate(kStartupSceneIndex);
  }

  int rc = 0;
  if (window) {
    eng::MainLoopOptions loop;
    loop.frames = cl.frames > 0 ? cl.frames : 0;
    loop.screenshot = cl.screenshot;
    // Screenshots and scenarios need the headless step here too, or the game time reached at a
    // given frame would depend on the machine.
    if (!cl.screenshot.empty() || runner) loop.fixedFrameTime = kHeadlessFrame;
    loop.frameLog = cl.frameLog;
    if (cl.maxFps >= 0) eng::Application::targetFrameRate = cl.maxFps;
    if (cl.showFps) loop.afterFrame = app::ShowFrameRate();
    if (runner) {
      // RunHeadless's stop test turned round: false only when BeforeFrame returns false and the
      // runner has finished or failed.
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
