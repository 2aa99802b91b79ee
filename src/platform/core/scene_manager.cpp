/*
 * Keeps a table of scene builders and turns load requests into scene switches. Deferred and
 * background loads only store a closure in the engine's single pendingSceneSwitch slot, so a later
 * request replaces an earlier one. LoadSceneImmediate does the real work: unload, create, build,
 * then tell the listeners. The reset hook drops loads and listeners but keeps the table.
 */
#include "platform/core/scene_manager.h"

#include <map>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/memory.h"
#include "platform/core/reset_hooks.h"
#include "platform/core/time.h"

namespace eng {

namespace {
struct BuildScene {
  std::string name;
  SceneManager::Builder builder;
};
// Frames after a load before the memory its build freed goes back: the objects'
// Start calls on the first frames still build meshes and colliders.
constexpr long kReleaseAfterLoadFrames = 10;

struct State {
  std::map<int, BuildScene> build;
  // Frame at which to give memory back; -1 means nothing is due.
  long releaseAtFrame = -1;
  std::vector<std::shared_ptr<AsyncOperation>> loads;
  Event<Scene&> loaded;
};
// Built on first use, so static initialisers elsewhere can register scenes in any order.
State& S() {
  static State s;
  return s;
}
ResetHook resetLoads{"SceneManager", [] {
                       S().loads.clear();
                       S().loaded.RemoveAllListeners();
                     }};
}  // namespace

void SceneManager::RegisterBuildScene(int buildIndex, std::string name, Builder builder) {
  S().build[buildIndex] = {std::move(name), std::move(builder)};
}

bool SceneManager::HasBuildScene(int buildIndex) { return S().build.count(buildIndex) > 0; }

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(S().build.size()); }

void SceneManager::LoadScene(int buildIndex) {
  Engine::Get().pendingSceneSwitch = [buildIndex] { LoadSceneImmediate(buildIndex); };
}

void SceneManager::LoadSceneImmediate(int buildIndex) {
  auto it = S().build.find(buildIndex);
  // Checked before anything is unloaded, so an unknown index leaves the current scenes in place.
  if (it == S().build.end()) {
    Log::Error("scene", "no scene with build index ", buildIndex);
    return;
  }
  Engine& e = Engine::Get();
  // Gathered first so that no scene is unloaded while the engine's scene list is being walked.
  std::vector<Scene*> old;
  for (auto& s : e.scenes())
    if (s.get() != &e.persistentScene()) old.push_back(s.get());
  for (Scene* s : old) e.UnloadScene(*s);
  Scene& scene = e.CreateScene(it->second.name, LocalPhysicsMode::None, buildIndex);
  e.SetActiveScene(scene);
  // Copy: a builder may register scenes.
  Builder builder = it->second.builder;
  e.BeginActivationBatch();
  builder(scene);
  e.EndActivationBatch();
  // A load at frame 100 sets 110; another load before then pushes the release back.
  S().releaseAtFrame = Time::frameCount + kReleaseAfterLoadFrames;
  S().loaded.Invoke(scene);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  op->buildIndex = buildIndex;
  S().loads.push_back(op);
  return op;
}

void SceneManager::UpdateAsyncLoads() {
  if (S().releaseAtFrame >= 0 && Time::frameCount >= S().releaseAtFrame) {
    S().releaseAtFrame = -1;
    ReleaseFreeMemory();
  }
  // Walk a copy: op is a reference that std::erase compares with and the closure copies
  // afterwards, so it must not point into the list being erased from.
  auto loads = S().loads;
  for (auto& op : loads) {
    if (op->isDone) continue;
    // Loading work is spread over a few frames; activation is the final tenth.
    op->progress = std::min(0.9f, op->progress + 0.3f);
    // Progress goes 0.3, 0.6, 0.9, so an allowed load switches on its third call. One held back
    // stays listed without blocking those after it.
    if (op->progress >= 0.9f && op->allowSceneActivation) {
      std::erase(S().loads, op);
      Engine::Get().pendingSceneSwitch = [op] {
        LoadSceneImmediate(op->buildIndex);
        op->progress = 1.f;
        op->isDone = true;
        op->completed.Invoke();
      };
      break;  // one switch per frame
    }
  }
}

Scene& SceneManager::GetActiveScene() { return Engine::Get().activeScene(); }

Scene& SceneManager::CreateScene(std::string name, LocalPhysicsMode physics) {
  return Engine::Get().CreateScene(std::move(name), physics);
}

void SceneManager::MoveGameObjectToScene(GameObject* object, Scene& scene) {
  if (object) Engine::Get().MoveGameObjectToScene(*object, scene);
}

void SceneManager::UnloadScene(Scene& scene) { Engine::Get().UnloadScene(scene); }

Event<Scene&>& SceneManager::sceneLoaded() { return S().loaded; }

void SceneManager::ClearRegistry() { S().build.clear(); }

}  // namespace eng
