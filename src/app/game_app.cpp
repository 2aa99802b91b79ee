#include "app/game_app.h"

#include <cstdio>

#include "platform/core/application.h"
#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"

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
  if (eng::SceneManager::HasBuildScene(2)) eng::SceneManager::LoadSceneImmediate(2);
  const int rc = RunHeadless(engine, cl, runner);
  eng::Application::Quit();
  return rc;
}

}  // namespace golf
