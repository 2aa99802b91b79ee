#pragma once
// The base of every behaviour placed on a game object. Override the callbacks you
// need; the engine calls them in the usual order:
//   Awake (object first active) -> OnEnable -> Start (before its first Update)
//   -> FixedUpdate / Update / LateUpdate every frame -> OnDisable -> OnDestroy.
// Update order is creation order, unless a type registers an execution order
// (lower runs first).

#include <functional>
#include <string>
#include <vector>

#include "platform/core/coroutine.h"
#include "platform/core/object.h"

namespace eng {

class GameObject;
class Transform;
class Scene;
class TypeInfo;
// Defined by the physics and input modules.
struct Collision;
class Collider;
struct PointerEventData;

class Component : public Object {
 public:
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  // False while a component is being filled in before it is added to an object
  // (templates set fields first).
  bool attached() const { return gameObject_ != nullptr; }
  Transform& transform() const;
  Scene& scene() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // Lifecycle.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // These three do nothing here; a component that keeps one of them is left out of
  // that per-frame call after its first (most components of a level keep all three).
  virtual void FixedUpdate();
  virtual void Update();
  virtual void LateUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Physics callbacks (after each physics step).
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}

  // Pointer callbacks on a collider of this object: down when a press hits it; drag
  // every frame while held and up on release go to the object that took the down.
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}

  // Timed sequences owned by this component.
  CoroutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(CoroutineHandle handle);
  void StopAllCoroutines();
  bool IsRunning(CoroutineHandle handle) const;

  // Delayed calls on scaled time; cancelled when the component is destroyed.
  void Invoke(std::function<void()> call, float delay);
  void InvokeRepeating(std::function<void()> call, float delay, float repeatRate);
  void CancelInvoke();
  bool IsInvoking() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // The reflection entry of this component's type, if registered.
  const TypeInfo* typeInfo() const;
  std::string typeName() const;

  // Where the component is in its life; engine systems read it, the engine writes it.
  struct Lifecycle {
    bool awoken = false;
    bool started = false;
    bool enabledCalled = false;  // OnEnable has run without a matching OnDisable
    bool destroyPending = false;
    bool destroyed = false;
    int executionOrder = 0;
    uint64_t sequence = 0;  // creation order
    uint8_t idleCalls = 0;  // FrameCall bits of the per-frame callbacks this type leaves empty
  };
  // The per-frame callbacks, as bits of Lifecycle::idleCalls.
  enum FrameCall : uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4 };
  // Counts the callbacks found empty so far: the engine's call lists are rebuilt when
  // it moves.
  static uint64_t idleEpoch() { return idleEpoch_; }
  const Lifecycle& lifecycle() const { return life_; }

 private:
  // Engine bookkeeping.
  friend class Engine;
  friend class GameObject;
  friend class Scene;
  Lifecycle& lifecycleState() { return life_; }
  void MarkIdle(FrameCall call) {
    if (life_.idleCalls & call) return;
    life_.idleCalls |= call;
    ++idleEpoch_;
  }
  static uint64_t idleEpoch_;
  void AttachTo(GameObject& owner) { gameObject_ = &owner; }

  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  Lifecycle life_;
};

}  // namespace eng

// Complete the picture for users of Component: GameObject and the templates above.
#include "platform/core/game_object.h"
