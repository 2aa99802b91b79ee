// Scenario files: any text is parsed, and what parses is run for up to 30 frames
// against a small scene with the generic steps (waits, pointer input, settings,
// probes). A bad step must fail the run with its line, never crash it.
#include <cstdint>
#include <sstream>

#include "fuzz_support.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/runner/scenario.h"
#include "platform/storage/stored_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Session& session = fuzz::Start();
  eng::Scenario scenario;
  try {
    scenario = eng::Scenario::Parse(fuzz::Text(data, size), "fuzz");
  } catch (const std::runtime_error&) {
    return 0;
  }
  eng::Engine& engine = *session.engine;
  eng::Scene& scene = engine.CreateScene("Fuzz Scenario", eng::LocalPhysicsMode::None);
  engine.SetActiveScene(scene);
  scene.CreateGameObject("Ball");
  eng::ScenarioHooks::worldToScreen = [](const eng::Vec3& p) {
    return std::optional<eng::Vec2>(eng::Vec2(100 + p.x * 10, 200 + p.z * 10));
  };
  std::ostringstream out;
  {
    eng::ScenarioRunner runner(std::move(scenario), out);
    for (int frame = 0; frame < 30 && runner.BeforeFrame(1.f / 60.f); ++frame) engine.RunFrames(1);
  }
  engine.UnloadScene(scene);
  eng::StoredSettings::DeleteAll();
  return 0;
}
