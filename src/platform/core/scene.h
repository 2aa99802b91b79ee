#pragma once
// A scene owns its game objects. The engine keeps the loaded scenes: the active one,
// the one for objects that survive scene loads, and scenes created at run time
// (which may have a local physics world, stepped only when asked).

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/game_object.h"

namespace eng {

enum class LocalPhysicsMode { None, Physics3D };

// Per-scene data that an engine system keeps (the physics world, say).
class SceneExtension {
 public:
  virtual ~SceneExtension() = default;
};

class Scene {
 public:
  Scene(std::string name, int buildIndex, LocalPhysicsMode physics = LocalPhysicsMode::None);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  LocalPhysicsMode physicsMode() const { return physicsMode_; }
  bool isLoaded() const { return loaded_; }

  GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
  std::vector<GameObject*> GetRootGameObjects() const;
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

  // Steps this scene's local physics world by hand (scenes with LocalPhysicsMode).
  void Simulate(float step);

  template <class T>
  T* GetExtension() const {
    auto it = extensions_.find(typeid(T));
    return it == extensions_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  template <class T>
  T& SetExtension(std::unique_ptr<T> ext) {
    T& ref = *ext;
    extensions_[typeid(T)] = std::move(ext);
    return ref;
  }

 private:
  // Engine bookkeeping.
  friend class Engine;
  friend class GameObject;
  // Update order: (execution order, creation order). Merges newly added components.
  const std::vector<Ref<Component>>& behaviours();
  // The behaviours whose `call` may do something (those not found empty yet), in the
  // same order; rebuilt only when the behaviours or what is known to be empty change.
  const std::vector<Ref<Component>>& frameCalls(Component::FrameCall call);
  void AdoptObject(std::unique_ptr<GameObject> object);
  std::unique_ptr<GameObject> ReleaseObject(GameObject* object);
  void RegisterComponent(Component* c);
  void DestroyAllObjects();  // at unload: OnDisable, OnDestroy, free
  void SetLoaded(bool loaded) { loaded_ = loaded; }
  std::vector<Ref<Component>>& pendingStarts() { return pendingStarts_; }

  std::string name_;
  int buildIndex_;
  LocalPhysicsMode physicsMode_;
  bool loaded_ = true;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Ref<Component>> behaviours_;
  std::vector<Ref<Component>> incoming_;
  std::vector<Ref<Component>> pendingStarts_;
  int sweepCountdown_ = 0;
  uint64_t behavioursVersion_ = 0;
  struct CallList {
    std::vector<Ref<Component>> items;
    uint64_t version = ~0ull;  // of the behaviours it was filtered from
    uint64_t idleEpoch = ~0ull;
  };
  CallList calls_[3];  // FixedUpdate, Update, LateUpdate
  std::unordered_map<std::type_index, std::unique_ptr<SceneExtension>> extensions_;
};

}  // namespace eng
