// CPU side of a frame's drawing: gathering, culling and sorting the draws of 500
// objects and handing them to a device that draws nothing.

#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/null_device.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"

namespace {

// Measures how long Render and EndFrame take for a scene of 500 pieces, a camera and a light. The
// scene, the null device and two engine frames all come before the timed loop, so set-up is not
// counted. The pieces cycle through four meshes and eight materials, so neighbouring draws differ
// in both.
void BM_RenderSubmit500(benchmark::State& state) {
  eng::Engine engine;
  eng::Scene& scene = engine.activeScene();
  auto* cam = scene.CreateGameObject("Camera");
  cam->transform().SetPosition({0, 8, -12});
  cam->transform().SetEulerAngles({30, 0, 0});
  cam->AddComponent<eng::Camera>();
  auto* sun = scene.CreateGameObject("Sun");
  sun->transform().SetEulerAngles({50, -30, 0});
  sun->AddComponent<eng::Light>();
  const char* shapes[] = {"builtin/box", "builtin/sphere", "builtin/cylinder", "builtin/wedge"};
  std::vector<std::shared_ptr<eng::Material>> mats;
  for (int i = 0; i < 8; ++i) {
    auto m = std::make_shared<eng::Material>();
    m->SetColor("_BaseColor", eng::Color(0.1f * float(i), 0.8f, 0.5f));
    if (i == 7) m->SetSurfaceTransparent(true);
    mats.push_back(m);
  }
  for (int i = 0; i < 500; ++i) {
    auto* go = scene.CreateGameObject("Piece");
    // Rows of 25 run from x -12 to 12, and the integer division moves each new row 1.5 further
    // along z: piece 26 stands at (-11, 0, 1.5).
    go->transform().SetPosition({float(i % 25) - 12.f, 0, float(i / 25) * 1.5f});
    go->transform().SetEulerAngles({0, float(i * 7 % 360), 0});
    go->AddComponent<eng::MeshFilter>()->SetMesh(shapes[i % 4]);
    go->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(mats[size_t(i) % mats.size()]);
  }
  eng::RenderSystem* rs = eng::RenderSystem::Get();
  rs->SetDevice(std::make_unique<eng::NullDevice>(/*record=*/false));
  engine.RunFrames(2);
  for (auto _ : state) {
    rs->Render();
    rs->EndFrame();
  }
  // Counts objects, not frames, so the report gives objects per second.
  state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_RenderSubmit500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
