/*
 * Owns the scene's objects and keeps the component lists that drive frame calls. Registered
 * components wait in an incoming list until behaviours() merges them into the sorted main list.
 * frameCalls() then filters that list per call kind and reuses its result until the version
 * counter or the global idle epoch moves. Code that changes the main list must therefore bump the
 * version.
 */
#include "platform/core/scene.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace eng {

Scene::Scene(std::string name, int buildIndex, LocalPhysicsMode physics)
    : name_(std::move(name)), buildIndex_(buildIndex), physicsMode_(physics) {}

Scene::~Scene() = default;

GameObject* Scene::CreateGameObject(std::string n, Transform* parent) {
  auto go = std::make_unique<GameObject>(*this, std::move(n));
  GameObject* raw = go.get();
  objects_.push_back(std::move(go));
  if (parent) {
    raw->transform().SetParent(parent, false);
  }
  return raw;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> roots;
  for (auto& o : objects_)
    if (!o->transform().parent()) roots.push_back(o.get());
  return roots;
}

void Scene::Simulate(float step) {
  for (auto& s : Engine::Get().systems()) s->SimulateScene(*this, step);
}

void Scene::AdoptObject(std::unique_ptr<GameObject> object) {
  object->SetScene(*this);
  objects_.push_back(std::move(object));
}

// Hands ownership to the caller and keeps the order of the remaining objects; returns null when
// this scene does not hold the object.
std::unique_ptr<GameObject> Scene::ReleaseObject(GameObject* object) {
  for (auto it = objects_.begin(); it != objects_.end(); ++it) {
    if (it->get() == object) {
      auto owned = std::move(*it);
      objects_.erase(it);
      return owned;
    }
  }
  return nullptr;
}

void Scene::RegisterComponent(Component* c) { incoming_.emplace_back(c); }

namespace {
// Dereferences both refs, so dead entries must be removed before sorting or merging. Order -10
// with sequence 9 runs before order 0 with sequence 5.
bool UpdateOrder(const Ref<Component>& a, const Ref<Component>& b) {
  const auto& la = a->lifecycle();
  const auto& lb = b->lifecycle();
  if (la.executionOrder != lb.executionOrder) return la.executionOrder < lb.executionOrder;
  return la.sequence < lb.sequence;
}
}  // namespace

const std::vector<Ref<Component>>& Scene::behaviours() {
  auto gone = [this](const Ref<Component>& r) {
    Component* c = r.get();
    return !c || &c->scene() != this;
  };
  // Drop destroyed and moved-away components now and then, not every frame.
  if (++sweepCountdown_ >= 120) {
    sweepCountdown_ = 0;
    if (std::erase_if(behaviours_, gone) > 0) ++behavioursVersion_;
  }
  if (!incoming_.empty()) {
    std::erase_if(incoming_, gone);
    // The merge compares entries of both lists, so dead ones must go now, whatever the countdown
    // says.
    std::erase_if(behaviours_, gone);
    std::sort(incoming_.begin(), incoming_.end(), UpdateOrder);
    std::vector<Ref<Component>> merged;
    merged.reserve(behaviours_.size() + incoming_.size());
    std::merge(behaviours_.begin(), behaviours_.end(), incoming_.begin(), incoming_.end(),
               std::back_inserter(merged), UpdateOrder);
    behaviours_ = std::move(merged);
    incoming_.clear();
    ++behavioursVersion_;
  }
  return behaviours_;
}

// Entries may die after the list was filtered, so callers must still check each ref.
const std::vector<Ref<Component>>& Scene::frameCalls(Component::FrameCall call) {
  const std::vector<Ref<Component>>& all = behaviours();
  CallList& list = calls_[call == Component::kFixedUpdate ? 0 : call == Component::kUpdate ? 1 : 2];
  if (list.version == behavioursVersion_ && list.idleEpoch == Component::idleEpoch())
    return list.items;
  list.items.clear();
  for (const Ref<Component>& r : all)
    if (const Component* c = r.get(); c && !(c->lifecycle().idleCalls & call))
      list.items.push_back(r);
  list.version = behavioursVersion_;
  list.idleEpoch = Component::idleEpoch();
  return list.items;
}

void Scene::DestroyAllObjects() {
  Engine& e = Engine::Get();
  for (GameObject* root : GetRootGameObjects()) e.DestroyObjectNow(root);
  // The roots were destroyed through the engine first; this frees whatever the scene still owns.
  objects_.clear();
  behaviours_.clear();
  incoming_.clear();
  pendingStarts_.clear();
  ++behavioursVersion_;
  for (CallList& list : calls_) list.items.clear();
}

}  // namespace eng
