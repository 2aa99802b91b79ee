#pragma once
// The engine: loaded scenes, the frame loop and the systems (physics, input,
// rendering, audio, tweens...) that modules plug into it.
//
// Frame order:
//   input -> { FixedUpdate, physics step, contacts, WaitForFixedUpdate } x N
//   -> Update -> sequences and delayed calls -> tweens -> LateUpdate -> render
//   -> WaitForEndOfFrame -> deferred destruction -> main-thread queue -> scene switch

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/scene.h"

namespace eng {

class CoroutineScheduler;

// A module's hook into the frame. Systems are created with the engine from the
// registry below, in ascending `order`.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void OnSceneCreated(Scene&) {}
  virtual void OnSceneUnloading(Scene&) {}
  virtual void BeginFrame() {}                  // input polling
  virtual void FixedStep(Scene&, float) {}      // each scene stepped automatically
  virtual void SimulateScene(Scene&, float) {}  // Scene::Simulate on a local scene
  virtual void AfterUpdate() {}                 // tweens
  virtual void Render() {}
  virtual void EndFrame() {}
  virtual void OnObjectDestroyed(GameObject&) {}
  virtual void OnComponentDestroyed(Component&) {}
  virtual void OnObjectMovedToScene(GameObject&, Scene& /*from*/, Scene& /*to*/) {}
  // A component was enabled or disabled, or its object's active state changed.
  virtual void OnComponentActivityChanged(Component&, bool /*active*/) {}
};

struct SystemRegistration {
  SystemRegistration(std::string name, int order,
                     std::function<std::unique_ptr<EngineSystem>()> factory);
};

struct EngineConfig {
  bool headless = true;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Get();  // asserts that an engine exists
  static bool Exists();

  const EngineConfig& config() const { return config_; }

  // Runs one frame of dt real seconds.
  void Tick(float dt);
  // Convenience for tests and the runner: n frames of dt each.
  void RunFrames(int n, float dt = 1.f / 60.f);

  // Scenes.
  Scene& activeScene() const { return *active_; }
  Scene& persistentScene() const { return *persistent_; }
  const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
  Scene& CreateScene(std::string name, LocalPhysicsMode physics = LocalPhysicsMode::None,
                     int buildIndex = -1);
  void UnloadScene(Scene& scene);
  void SetActiveScene(Scene& scene) { active_ = &scene; }
  void MoveGameObjectToScene(GameObject& object, Scene& target);

  CoroutineScheduler& scheduler() { return *scheduler_; }

  template <class T>
  T* GetSystem() const {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<EngineSystem>>& systems() const { return systems_; }
  void AddSystem(std::unique_ptr<EngineSystem> system);

  // Thread-safe: runs fn on the main thread at the end of the current frame.
  void PostToMainThread(std::function<void()> fn);

  bool inActivationBatch() const { return batchDepth_ > 0; }

 private:
  // Engine bookkeeping, driven by the objects, scenes and the scene manager; game code
  // uses Destroy, DestroyImmediate, Instantiate and SceneManager instead.
  friend class Component;
  friend class GameObject;
  friend class Scene;
  friend class SceneManager;
  friend class Resources;
  friend void Destroy(GameObject* object, float delay);
  friend void Destroy(Component* component, float delay);
  friend void DestroyImmediate(GameObject* object);

  // Deferred destruction.
  void QueueDestroy(GameObject* object, float delay);
  void QueueDestroy(Component* component, float delay);
  void DestroyObjectNow(GameObject* object);
  void DestroyComponentNow(Component* component);

  // Activation batches: while a scene or template is being built, Awake and OnEnable
  // wait, then run for the whole tree at once (so Awake can find its siblings).
  void BeginActivationBatch();
  void EndActivationBatch();
  void RequestActivation(Component* c);
  void ActivateComponent(Component& c);
  void DeactivateComponent(Component& c);

  uint64_t NextComponentSequence() { return ++componentSequence_; }

  // Hook for the scene manager: runs after end-of-frame work.
  std::function<void()> pendingSceneSwitch;

  void RunStarts();
  void RunFixedSteps(float scaledDt);
  void ProcessDestroyQueue();
  void DrainMainThreadQueue();

  EngineConfig config_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* active_ = nullptr;
  Scene* persistent_ = nullptr;
  std::unique_ptr<CoroutineScheduler> scheduler_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::mutex queueMutex_;
  std::vector<std::function<void()>> mainThreadQueue_;
  struct PendingDestroy {
    Ref<GameObject> object;
    Ref<Component> component;
    float at;
  };
  std::vector<PendingDestroy> destroyQueue_;
  int batchDepth_ = 0;
  std::vector<Ref<Component>> batch_;
  bool processingDestroys_ = false;
  uint64_t componentSequence_ = 0;
  float fixedAccumulator_ = 0.f;
};

}  // namespace eng
