// Templates: any JSON is instantiated as an object tree, with every component type
// the game registers, then destroyed. A broken template must end in a TemplateError
// naming its path, never a crash or an uncaught JSON error.
#include <cstdint>
#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "platform/core/game_object.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Session& session = fuzz::Start();
  const nlohmann::json tmpl = nlohmann::json::parse(data, data + size, nullptr, false);
  if (tmpl.is_discarded()) return 0;
  eng::Engine& engine = *session.engine;
  eng::Scene& scene = engine.CreateScene("Fuzz Template", eng::LocalPhysicsMode::None);
  engine.SetActiveScene(scene);
  try {
    eng::Resources::InstantiateJson(tmpl, "Fuzz/template", nullptr, &scene);
  } catch (const eng::TemplateError&) {
  }
  engine.UnloadScene(scene);
  engine.RunFrames(1);
  return 0;
}
