// The physics module's hook into the frame: a world per scene, stepped at the
// fixed step for ordinary scenes and by Scene::Simulate for local ones, and kept
// in step with component activity, destruction and moves between scenes.

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"

namespace eng::physics_detail {

namespace {

class PhysicsSystem : public EngineSystem {
 public:
  void OnSceneCreated(Scene& scene) override {
    scene.SetExtension(
        std::make_unique<PhysicsWorld>(scene, scene.physicsMode() != LocalPhysicsMode::None));
  }
  void OnSceneUnloading(Scene& scene) override {
    if (PhysicsWorld* w = PhysicsWorld::Of(scene)) w->SetUnloading();
  }
  void FixedStep(Scene& scene, float dt) override {
    if (PhysicsWorld* w = PhysicsWorld::Of(scene)) w->Step(dt);
  }
  void SimulateScene(Scene& scene, float dt) override {
    if (scene.physicsMode() == LocalPhysicsMode::None) return;
    if (PhysicsWorld* w = PhysicsWorld::Of(scene)) w->Step(dt);
  }
  void OnComponentActivityChanged(Component& c, bool active) override {
    if (auto* col = ComponentCast<Collider>(&c)) {
      if (active) {
        if (PhysicsWorld* w = PhysicsWorld::Of(c.scene())) w->AddCollider(*col);
      } else if (PhysicsWorld* w = PhysicsWorld::Current(*col)) {
        w->RemoveCollider(*col);
      }
    } else if (auto* rb = ComponentCast<Rigidbody>(&c)) {
      if (active) {
        if (PhysicsWorld* w = PhysicsWorld::Of(c.scene())) w->AddBody(*rb);
      } else if (PhysicsWorld* w = PhysicsWorld::Current(*rb)) {
        w->RemoveBody(*rb);
      }
    }
  }
  void OnComponentDestroyed(Component& c) override { OnComponentActivityChanged(c, false); }
  void OnObjectMovedToScene(GameObject& go, Scene&, Scene& to) override {
    PhysicsWorld* target = PhysicsWorld::Of(to);
    // Bodies first: the colliders placed after them join them.
    for (auto& comp : go.components()) {
      auto* rb = ComponentCast<Rigidbody>(comp.get());
      PhysicsWorld* from = rb ? PhysicsWorld::Current(*rb) : nullptr;
      if (!from) continue;
      from->RemoveBody(*rb);
      if (target && rb->lifecycle().enabledCalled) target->AddBody(*rb);
    }
    for (auto& comp : go.components()) {
      auto* col = ComponentCast<Collider>(comp.get());
      PhysicsWorld* from = col ? PhysicsWorld::Current(*col) : nullptr;
      if (!from) continue;
      from->RemoveCollider(*col);
      if (target && col->lifecycle().enabledCalled) target->AddCollider(*col);
    }
  }
};

SystemRegistration reg("physics", 100, [] { return std::make_unique<PhysicsSystem>(); });

}  // namespace

}  // namespace eng::physics_detail
