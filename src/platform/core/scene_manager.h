#pragma once
// Scenes by build index (0 start-up, 1 menu, 2 game in this game). A build scene is
// a function that fills a fresh Scene with its objects. Loading replaces every
// loaded scene but the one holding the survivors of scene loads.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/event.h"
#include "platform/core/scene.h"

namespace eng {

// Progress of a background load. progress stops at 0.9 while allowSceneActivation
// is false; once allowed, the scene switches at the end of that frame.
class AsyncOperation {
 public:
  float progress = 0.f;
  bool isDone = false;
  bool allowSceneActivation = true;
  Event<> completed;
  int buildIndex = -1;
};

class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;

  static void RegisterBuildScene(int buildIndex, std::string name, Builder builder);
  static bool HasBuildScene(int buildIndex);
  static int sceneCountInBuildSettings();

  // Switches at the end of the current frame.
  static void LoadScene(int buildIndex);
  // Switches now (start-up, tests).
  static void LoadSceneImmediate(int buildIndex);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

  static Scene& GetActiveScene();
  static Scene& CreateScene(std::string name, LocalPhysicsMode physics = LocalPhysicsMode::None);
  static void MoveGameObjectToScene(GameObject* object, Scene& scene);
  static void UnloadScene(Scene& scene);

  // Raised after a build scene has been loaded and its objects awoken.
  static Event<Scene&>& sceneLoaded();

  // Engine bookkeeping: advances background loads once a frame.
  static void UpdateAsyncLoads();
  static void ClearRegistry();
};

}  // namespace eng
