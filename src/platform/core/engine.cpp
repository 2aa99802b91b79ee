/*
 * Drives the frame loop and carries scenes, objects and components from creation to destruction.
 * Tick advances the clock, runs the fixed steps and per-frame callbacks, then ends with queued
 * destruction, posted work and a scene switch. ActivateComponent calls Awake and OnEnable and
 * queues the component on its scene for RunStarts; the update loops call only components that are
 * both enabled and started. Destroy requests wait in destroyQueue_ for ProcessDestroyQueue.
 * Systems hear of scene, activity and destruction changes through their hooks.
 */
#include "platform/core/engine.h"

#include <algorithm>

#include "platform/core/check.h"
#include "platform/core/coroutine_scheduler.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"

namespace eng {

namespace {
Engine* gEngine = nullptr;

struct SystemEntry {
  std::string name;
  int order;
  std::function<std::unique_ptr<EngineSystem>()> factory;
};
// The function-local static is built on first use, so a SystemRegistration in another translation
// unit can add to it during static initialization, whatever the order.
std::vector<SystemEntry>& SystemEntries() {
  static std::vector<SystemEntry> entries;
  return entries;
}

// Copies the pointers so that a scene created by a callback can't invalidate the caller's loop.
// The copy owns nothing and leaves out scenes added later.
std::vector<Scene*> SceneList(const std::vector<std::unique_ptr<Scene>>& scenes) {
  std::vector<Scene*> out;
  for (auto& s : scenes) out.push_back(s.get());
  return out;
}

// Puts each parent before its children; DestroyObjectNow walks the result backwards to free
// children first.
void CollectSubtree(GameObject& go, std::vector<GameObject*>& out) {
  out.push_back(&go);
  for (Transform* c : go.transform().children()) CollectSubtree(c->gameObject(), out);
}
}  // namespace

SystemRegistration::SystemRegistration(std::string name, int order,
                                       std::function<std::unique_ptr<EngineSystem>()> factory) {
  SystemEntries().push_back({std::move(name), order, std::move(factory)});
}

Engine::Engine(EngineConfig config) : config_(config) {
  MG_CHECK(!gEngine, "only one Engine may exist at a time: destroy the old one first");
  // Set before the factories and scenes run, so that code they call can already use Engine::Get.
  gEngine = this;
  scheduler_ = std::make_unique<CoroutineScheduler>();
  // Sorts a copy; the stable sort keeps registration order among equals. A, B, C with orders 10,
  // 0, 10 are created as B, A, C.
  auto entries = SystemEntries();
  std::stable_sort(entries.begin(), entries.end(),
                   [](const SystemEntry& a, const SystemEntry& b) { return a.order < b.order; });
  for (auto& e : entries) systems_.push_back(e.factory());
  active_ = &CreateScene("Untitled");
  persistent_ = &CreateScene("DontDestroyOnLoad");
}

Engine::~Engine() {
  // Survivors go last, as when the application quits.
  for (Scene* s : SceneList(scenes_))
    if (s != persistent_) UnloadScene(*s);
  if (persistent_) UnloadScene(*persistent_);
  // Scheduler and systems outlive the scenes because unloading notifies the systems and destroying
  // a component uses the scheduler.
  scheduler_.reset();
  systems_.clear();
  gEngine = nullptr;
}

Engine& Engine::Get() {
  MG_CHECK(gEngine, "create an eng::Engine first (tests: use the EngineTest fixture)");
  return *gEngine;
}

bool Engine::Exists() { return gEngine != nullptr; }

void Engine::AddSystem(std::unique_ptr<EngineSystem> system) {
  // A late system is told of the scenes that already exist, since it missed their CreateScene
  // calls.
  for (auto& s : scenes_) system->OnSceneCreated(*s);
  systems_.push_back(std::move(system));
}

Scene& Engine::CreateScene(std::string name, LocalPhysicsMode physics, int buildIndex) {
  scenes_.push_back(std::make_unique<Scene>(std::move(name), buildIndex, physics));
  Scene& s = *scenes_.back();
  for (auto& sys : systems_) sys->OnSceneCreated(s);
  return s;
}

void Engine::UnloadScene(Scene& scene) {
  Scene* previousActive = active_;
  // GameObject::Create puts parentless objects in the active scene, so the persistent scene stands
  // in while the active one is torn down.
  if (active_ == &scene) active_ = persistent_ && persistent_ != &scene ? persistent_ : active_;
  for (auto& sys : systems_) sys->OnSceneUnloading(scene);
  scene.SetLoaded(false);
  scene.DestroyAllObjects();
  auto it = std::find_if(scenes_.begin(), scenes_.end(),
                         [&](const std::unique_ptr<Scene>& s) { return s.get() == &scene; });
  if (it != scenes_.end()) scenes_.erase(it);
  // The erase has freed the scene, so from here its address is only compared, not followed.
  if (&scene == persistent_) persistent_ = nullptr;
  if (previousActive != &scene) active_ = previousActive;
  if (active_ == &scene) active_ = scenes_.empty() ? nullptr : scenes_.front().get();
}

void Engine::MoveGameObjectToScene(GameObject& object, Scene& target) {
  Scene& from = object.scene();
  if (&from == &target) return;
  // Keeps a hierarchy within one scene. When OnParentChanged calls this, the new parent is already
  // in the target, so the link stays.
  if (object.transform().parent() && &object.transform().parent()->gameObject().scene() != &target)
    object.transform().SetParent(nullptr, true);
  std::vector<GameObject*> tree;
  CollectSubtree(object, tree);
  for (GameObject* go : tree) {
    target.AdoptObject(from.ReleaseObject(go));
    for (auto& c : go->components()) target.RegisterComponent(c.get());
  }
  // The hooks wait until the whole subtree has moved, so no system sees it split between two
  // scenes.
  for (GameObject* go : tree)
    for (auto& sys : systems_) sys->OnObjectMovedToScene(*go, from, target);
}

void Engine::PostToMainThread(std::function<void()> fn) {
  std::lock_guard lock(queueMutex_);
  mainThreadQueue_.push_back(std::move(fn));
}

void Engine::DrainMainThreadQueue() {
  std::vector<std::function<void()>> work;
  {
    // The lock covers only the swap. A posted function can therefore post again without deadlock,
    // and that work waits for the next drain.
    std::lock_guard lock(queueMutex_);
    work.swap(mainThreadQueue_);
  }
  for (auto& fn : work) fn();
}

// ---- lifecycle ----------------------------------------------------------------

void Engine::BeginActivationBatch() { ++batchDepth_; }

void Engine::EndActivationBatch() {
  MG_CHECK(batchDepth_ > 0, "EndActivationBatch without a BeginActivationBatch");
  // Only the outermost end activates anything: with two batches open, the first end lowers the
  // depth to 1 and returns.
  if (--batchDepth_ > 0) return;
  std::vector<Ref<Component>> batch;
  batch.swap(batch_);
  std::stable_sort(batch.begin(), batch.end(),
                   [](const Ref<Component>& a, const Ref<Component>& b) {
                     const Component* ca = a.get();
                     const Component* cb = b.get();
                     if (!ca || !cb) return false;
                     return ca->lifecycle().executionOrder < cb->lifecycle().executionOrder;
                   });
  for (auto& r : batch)
    if (Component* c = r.get()) ActivateComponent(*c);
}

void Engine::RequestActivation(Component* c) {
  if (batchDepth_ > 0)
    batch_.emplace_back(c);
  else
    ActivateComponent(*c);
}

// Awake runs once, even for a disabled component, but waits until the object is active. Each flag
// is set before its callback so that a nested activation doesn't repeat it.
void Engine::ActivateComponent(Component& c) {
  auto& life = c.lifecycleState();
  if (life.destroyed || !c.gameObject().activeInHierarchy()) return;
  if (!life.awoken) {
    life.awoken = true;
    c.Awake();
    // Awake may have deactivated the object; OnEnable then waits for the next activation.
    if (life.destroyed || !c.gameObject().activeInHierarchy()) return;
  }
  if (c.enabled() && !life.enabledCalled) {
    life.enabledCalled = true;
    c.OnEnable();
    // Enabling, disabling and enabling again before Start queues the component twice; RunStarts
    // skips the second entry through the started flag.
    if (!life.started) c.scene().pendingStarts().emplace_back(&c);
    for (auto& sys : systems_) sys->OnComponentActivityChanged(c, true);
  }
}

void Engine::DeactivateComponent(Component& c) {
  auto& life = c.lifecycleState();
  // Pairs each OnDisable with an earlier OnEnable, so callers may pass components that were never
  // enabled.
  if (!life.enabledCalled) return;
  life.enabledCalled = false;
  c.OnDisable();
  for (auto& sys : systems_) sys->OnComponentActivityChanged(c, false);
}

void Engine::RunStarts() {
  for (Scene* scene : SceneList(scenes_)) {
    std::vector<Ref<Component>> pending;
    // Components of this scene enabled by a Start below go into the emptied list and wait for the
    // next RunStarts.
    pending.swap(scene->pendingStarts());
    if (pending.empty()) continue;
    std::stable_sort(pending.begin(), pending.end(),
                     [](const Ref<Component>& a, const Ref<Component>& b) {
                       const Component* ca = a.get();
                       const Component* cb = b.get();
                       if (!ca || !cb) return false;
                       if (ca->lifecycle().executionOrder != cb->lifecycle().executionOrder)
                         return ca->lifecycle().executionOrder < cb->lifecycle().executionOrder;
                       return ca->lifecycle().sequence < cb->lifecycle().sequence;
                     });
    for (auto& r : pending) {
      Component* c = r.get();
      // A component disabled before its Start is dropped here; its next OnEnable queues it again.
      if (!c || c->lifecycle().started || !c->lifecycle().enabledCalled) continue;
      c->lifecycleState().started = true;
      c->Start();
    }
  }
}

// ---- destruction --------------------------------------------------------------

void Engine::QueueDestroy(GameObject* object, float delay) {
  if (!object || object->dying_) return;
  // Only an undelayed request sets the pending mark, so it can still overtake a delayed one
  // already queued.
  if (delay <= 0) {
    if (object->destroyPending()) return;
    object->MarkDestroyPending();
  }
  destroyQueue_.push_back({Ref<GameObject>(object), {}, Time::time + std::max(0.f, delay)});
}

void Engine::QueueDestroy(Component* component, float delay) {
  if (!component || component->lifecycle().destroyPending) return;
  if (delay <= 0) component->lifecycleState().destroyPending = true;
  destroyQueue_.push_back({{}, Ref<Component>(component), Time::time + std::max(0.f, delay)});
}

void Engine::ProcessDestroyQueue() {
  if (processingDestroys_) return;
  processingDestroys_ = true;
  // OnDestroy may queue more destruction: keep going until nothing due is left.
  for (int pass = 0; pass < 16; ++pass) {
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    for (auto& p : destroyQueue_) (p.at <= Time::time ? due : later).push_back(p);
    // Requests made by the callbacks below land in this list, not in the one being walked.
    // Anything due after the last pass waits for the next call.
    destroyQueue_.swap(later);
    if (due.empty()) break;
    for (auto& p : due) {
      if (GameObject* go = p.object.get())
        DestroyObjectNow(go);
      else if (Component* c = p.component.get())
        DestroyComponentNow(c);
    }
  }
  processingDestroys_ = false;
}

void Engine::DestroyObjectNow(GameObject* object) {
  if (!object || object->dying_) return;
  std::vector<GameObject*> tree;
  CollectSubtree(*object, tree);
  // Marked before any callback, so a nested destroy of an object in this tree returns early
  // instead of freeing it under the loops below.
  for (GameObject* go : tree) go->dying_ = true;
  // The whole subtree gets OnDisable before the first OnDestroy. The size is read again on each
  // turn because callbacks may change the component list.
  for (GameObject* go : tree)
    for (size_t i = 0; i < go->components().size(); ++i) DeactivateComponent(*go->components()[i]);
  for (GameObject* go : tree) {
    for (size_t i = 0; i < go->components().size(); ++i) {
      Component& c = *go->components()[i];
      if (c.lifecycle().destroyed) continue;
      if (c.lifecycle().awoken) c.OnDestroy();
      scheduler_->StopAllOf(c);
      scheduler_->CancelInvokes(c);
      c.lifecycleState().destroyed = true;
      for (auto& sys : systems_) sys->OnComponentDestroyed(c);
    }
  }
  for (GameObject* go : tree)
    for (auto& sys : systems_) sys->OnObjectDestroyed(*go);
  object->transform().DetachForDestroy();
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    Scene& s = (*it)->scene();
    auto owned = s.ReleaseObject(*it);
    owned.reset();
  }
}

void Engine::DestroyComponentNow(Component* component) {
  if (!component || component->lifecycle().destroyed) return;
  DeactivateComponent(*component);
  if (component->lifecycle().awoken) component->OnDestroy();
  scheduler_->StopAllOf(*component);
  scheduler_->CancelInvokes(*component);
  component->lifecycleState().destroyed = true;
  for (auto& sys : systems_) sys->OnComponentDestroyed(*component);
  auto owned = component->gameObject().TakeComponent(component);
  owned.reset();
}

// ---- frame --------------------------------------------------------------------

void Engine::RunFixedSteps(float scaledDt) {
  // Leftover time carries over: with a step of 0.02, a frame of 0.05 runs two steps and keeps
  // 0.01. The cap limits how many steps a slow frame can cause.
  fixedAccumulator_ += std::min(scaledDt, Time::maximumDeltaTime);
  const float step = Time::fixedDeltaTime;
  const float frameDelta = Time::deltaTime;
  // The small tolerance lets a sum that rounding left just short count as a full step. A step of
  // zero or less runs nothing.
  while (step > 0 && fixedAccumulator_ + 1e-6f >= step) {
    fixedAccumulator_ -= step;
    Time::inFixedTimeStep = true;
    // Callbacks inside the step read the fixed step as deltaTime; the frame's own value is
    // restored after the loop.
    Time::deltaTime = step;
    Time::fixedTime += step;
    RunStarts();
    for (Scene* scene : SceneList(scenes_)) {
      for (const Ref<Component>& r :
           std::vector<Ref<Component>>(scene->frameCalls(Component::kFixedUpdate))) {
        Component* c = r.get();
        if (c && c->lifecycle().enabledCalled && c->lifecycle().started) c->FixedUpdate();
      }
    }
    for (Scene* scene : SceneList(scenes_)) {
      if (scene->physicsMode() != LocalPhysicsMode::None) continue;
      for (auto& sys : systems_) sys->FixedStep(*scene, step);
    }
    scheduler_->Run(SchedulerPhase::AfterFixedStep);
    Time::inFixedTimeStep = false;
  }
  Time::deltaTime = frameDelta;
}

void Engine::Tick(float dt) {
  dt = std::max(0.f, dt);
  ++Time::frameCount;
  Time::unscaledDeltaTime = dt;
  Time::unscaledTime += dt;
  Time::realtimeSinceStartup += dt;
  // Capped before scaling: with a maximum of 0.1 and a timeScale of 0.5, a dt of 0.3 gives 0.05,
  // while the unscaled clocks advance by 0.3.
  Time::deltaTime = std::min(dt, Time::maximumDeltaTime) * Time::timeScale;
  Time::time += Time::deltaTime;

  for (auto& sys : systems_) sys->BeginFrame();
  RunFixedSteps(Time::deltaTime);

  // Catches components enabled since the last fixed step, and frames that ran no fixed step, so
  // Start still comes before Update.
  RunStarts();
  auto each = [this](Component::FrameCall which, auto&& call) {
    for (Scene* scene : SceneList(scenes_)) {
      const auto& list = scene->frameCalls(which);
      // Index loop: components added meanwhile wait in the scene's incoming list.
      for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i].get();
        if (c && c->lifecycle().enabledCalled && c->lifecycle().started && &c->scene() == scene)
          call(*c);
      }
    }
  };
  each(Component::kUpdate, [](Component& c) { c.Update(); });
  scheduler_->RunInvokes();
  scheduler_->Run(SchedulerPhase::AfterUpdate);
  SceneManager::UpdateAsyncLoads();
  for (auto& sys : systems_) sys->AfterUpdate();
  each(Component::kLateUpdate, [](Component& c) { c.LateUpdate(); });
  for (auto& sys : systems_) sys->Render();
  scheduler_->Run(SchedulerPhase::EndOfFrame);
  for (auto& sys : systems_) sys->EndFrame();
  ProcessDestroyQueue();
  DrainMainThreadQueue();
  if (pendingSceneSwitch) {
    auto sw = std::move(pendingSceneSwitch);
    // Cleared before the call so that the switch can request another one, which runs at the end of
    // the next frame.
    pendingSceneSwitch = nullptr;
    sw();
  }
}

void Engine::RunFrames(int n, float dt) {
  for (int i = 0; i < n; ++i) Tick(dt);
}

}  // namespace eng
