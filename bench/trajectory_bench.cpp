// The trajectory preview's cost on level 12 (the largest course: a sweeper, a spiral
// and a fan), loaded through the game scene as the game loads it:
//   BM_SetTrajectory  one preview update with a 10-point line, as each drag update runs it

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "ball/player_controller.h"
#include "ball/trajectory_projection.h"
#include "menus/menu_manager.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reset_hooks.h"
#include "platform/core/scene_manager.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "scenes/game_scene.h"

namespace {

namespace fs = std::filesystem;

void BM_SetTrajectory(benchmark::State& state) {
  eng::ResetHooks::ResetAll();
  const fs::path data =
      fs::temp_directory_path() / ("minigolf-bench-" + std::to_string(std::random_device{}()));
  fs::create_directories(data);
  eng::Application::SetPersistentDataPath(data);
  eng::Application::SetHeadless(true);
  {
    auto engine = std::make_unique<eng::Engine>();
    golf::RegisterGameScene();
    golf::SetCommandLineSelection(0, 12);
    eng::SceneManager::LoadSceneImmediate(golf::kGameSceneIndex);
    engine->RunFrames(1);
    eng::GameObject* player = eng::GameObject::Find("Player");
    auto* pc = player ? player->GetComponent<golf::PlayerController>() : nullptr;
    auto* tp = player ? player->GetComponent<golf::TrajectoryProjection>() : nullptr;
    if (!pc || !tp) {
      state.SkipWithError("level 12 has no ball with a trajectory preview");
    } else {
      tp->trajectoryLength = 10;
      tp->forceMultiplier = golf::TrajectoryProjection::ForceMultiplierFor(10);
      // A three-quarter pull straight back from the camera's view, down the course.
      const eng::Vec3 f = eng::Camera::main()->transform().forward();
      const eng::Vec3 pull = eng::Normalized(eng::Vec3(-f.x, 0, -f.z)) * pc->draggerDistance;
      for (auto _ : state) {
        tp->SetTrajectory(pc->impactForce, 0.75f, pull);
        benchmark::DoNotOptimize(tp->lr->positions.data());
      }
    }
  }
  eng::ResetHooks::ResetAll();
  std::error_code ec;
  fs::remove_all(data, ec);
}
BENCHMARK(BM_SetTrajectory)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
