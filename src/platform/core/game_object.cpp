/*
 * Builds objects, keeps their component list and active state, and leaves the lifecycle callbacks
 * to the engine. SetActive and OnParentChanged both lead to UpdateActiveInHierarchy, which works
 * out the combined state, has the engine activate or deactivate the components and goes on to the
 * children. Path and tag searches walk the loaded scenes, while messages find their methods
 * through each component's type information. The free functions at the end pass destruction and
 * scene moves to the engine.
 */
#include "platform/core/game_object.h"

#include <algorithm>

#include "platform/core/check.h"
#include "platform/core/coroutine_scheduler.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"

namespace eng {

GameObject::GameObject(Scene& scene, std::string n)
    : name(std::move(n)), scene_(&scene), transform_(*this) {}

GameObject::~GameObject() {
  // Components go first, while the transform still exists.
  components_.clear();
}

GameObject* GameObject::Create(std::string n, Transform* parent) {
  // A child joins its parent's scene; only a parentless object goes to the active one.
  Scene& scene = parent ? parent->gameObject().scene() : Engine::Get().activeScene();
  return scene.CreateGameObject(std::move(n), parent);
}

Component* GameObject::AddComponentObject(std::unique_ptr<Component> component) {
  MG_CHECK(component, "AddComponentObject needs a component (the type's factory returned none)");
  Component* raw = component.get();
  raw->AttachTo(*this);
  Engine& engine = Engine::Get();
  raw->lifecycleState().sequence = engine.NextComponentSequence();
  if (const TypeInfo* t = raw->typeInfo()) raw->lifecycleState().executionOrder = t->executionOrder;
  components_.push_back(std::move(component));
  scene_->RegisterComponent(raw);
  // Comes last because it may call Awake at once: by then the component is attached, listed,
  // registered and has the sequence and execution order that sorting reads.
  if (activeInHierarchy_) engine.RequestActivation(raw);
  return raw;
}

Component* GameObject::GetComponentByTypeName(std::string_view typeName) const {
  for (auto& c : components_) {
    if (c->lifecycle().destroyed) continue;
    if (c->typeName() == typeName) return c.get();
  }
  // A registered base type name matches its derived components too.
  if (const TypeInfo* t = TypeRegistry::Find(typeName)) {
    for (auto& c : components_) {
      const TypeInfo* ct = c->typeInfo();
      if (!ct || c->lifecycle().destroyed) continue;
      if (ct == t) return c.get();
    }
  }
  return nullptr;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  const Transform* p = transform_.parent();
  // A root has no parent to switch it off, so it counts as having an active one.
  UpdateActiveInHierarchy(p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
  const bool now = parentActive && activeSelf_;
  // No change here means none below, so the children are skipped: an object with activeSelf false
  // keeps its subtree off when its parent turns on.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  Engine& engine = Engine::Get();
  if (now) {
    // Awake may add components, so the loop uses an index and rereads the size. A component
    // already activated by AddComponentObject is requested again here, and its lifecycle flags
    // make that harmless.
    for (size_t i = 0; i < components_.size(); ++i) engine.RequestActivation(components_[i].get());
  } else {
    for (size_t i = 0; i < components_.size(); ++i) {
      Component& c = *components_[i];
      if (c.lifecycle().enabledCalled) engine.DeactivateComponent(c);
    }
    engine.scheduler().StopAllOfObject(*this);
  }
  // Children may be re-parented by callbacks: iterate over a copy.
  std::vector<Transform*> kids = transform_.children();
  // Passes the member rather than the local value, since a callback may have toggled this object
  // meanwhile.
  for (Transform* t : kids) t->gameObject().UpdateActiveInHierarchy(activeInHierarchy_);
}

void GameObject::OnParentChanged() {
  Transform* p = transform_.parent();
  // A parent in another scene pulls the whole subtree into that scene, before the active state is
  // worked out from the new parent.
  if (p && &p->gameObject().scene() != scene_) {
    Engine::Get().MoveGameObjectToScene(*this, p->gameObject().scene());
  }
  UpdateActiveInHierarchy(p ? p->gameObject().activeInHierarchy() : true);
}

// Counts parentless objects only, in scene order: for root A, child B, root C, the index of C is
// 1. An object with a parent gets -1.
int GameObject::RootIndex() const {
  int i = 0;
  for (auto& o : scene_->objects()) {
    if (o->transform().parent()) continue;
    if (o.get() == this) return i;
    ++i;
  }
  return -1;
}

void GameObject::RemoveDestroyedComponents() {
  std::erase_if(components_,
                [](const std::unique_ptr<Component>& c) { return c->lifecycle().destroyed; });
}

// Hands ownership to the caller, so the component leaves the list before it is freed. An unknown
// pointer gives null and changes nothing.
std::unique_ptr<Component> GameObject::TakeComponent(Component* c) {
  for (auto it = components_.begin(); it != components_.end(); ++it) {
    if (it->get() == c) {
      auto owned = std::move(*it);
      components_.erase(it);
      return owned;
    }
  }
  return nullptr;
}

namespace {
void Dispatch(const GameObject& go, std::string_view method, const Json& arg) {
  // Copy: a receiver may add components.
  std::vector<Component*> list;
  for (auto& c : go.components()) list.push_back(c.get());
  for (Component* c : list) {
    // An earlier receiver may have destroyed this component since the list was copied.
    if (c->lifecycle().destroyed) continue;
    const TypeInfo* t = c->typeInfo();
    const MethodInfo* m = t ? t->FindMethod(method) : nullptr;
    // Components without type information or without a method of that name are passed over
    // silently.
    if (m) m->call(*c, arg);
  }
}
Json ToJson(const MessageArg& a) {
  switch (a.kind) {
    case MessageArg::Kind::None:
      return nullptr;
    case MessageArg::Kind::Int:
      return a.i;
    case MessageArg::Kind::Float:
      return a.f;
    case MessageArg::Kind::Bool:
      return a.b;
    case MessageArg::Kind::String:
      return a.s;
  }
  return nullptr;
}
}  // namespace

void GameObject::SendMessage(std::string_view method, const MessageArg& arg) const {
  Dispatch(*this, method, ToJson(arg));
}
void GameObject::SendMessage(std::string_view method) const { SendMessage(method, MessageArg{}); }
void GameObject::BroadcastMessage(std::string_view method, const MessageArg& arg) const {
  const Json j = ToJson(arg);
  // The subtree is gathered before any call, so receivers can re-parent objects without disturbing
  // the walk. Inactive objects receive the message too.
  std::vector<const GameObject*> all;
  VisitSubtree(true, [&](const GameObject& g) {
    all.push_back(&g);
    return true;
  });
  for (const GameObject* g : all) Dispatch(*g, method, j);
}
void GameObject::BroadcastMessage(std::string_view method) const {
  BroadcastMessage(method, MessageArg{});
}

GameObject* GameObject::FindIncludingInactive(std::string_view path) {
  if (GameObject* active = FindPath(path, true)) return active;  // an active match wins
  return FindPath(path, false);
}

GameObject* GameObject::Find(std::string_view path) { return FindPath(path, true); }

GameObject* GameObject::FindPath(std::string_view path, bool activeOnly) {
  // A leading slash limits the first name to root objects: "/ui/menu/ok" looks for a root "ui",
  // then for "menu/ok" below it. Without a slash, any object of that name can match.
  const bool rootOnly = path.starts_with('/');
  if (rootOnly) path.remove_prefix(1);
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  const std::string_view rest =
      slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  for (auto& scene : Engine::Get().scenes()) {
    for (auto& o : scene->objects()) {
      if ((activeOnly && !o->activeInHierarchy()) || o->destroyPending_ || o->name != first)
        continue;
      if (rootOnly && o->transform().parent()) continue;
      if (rest.empty()) return o.get();
      Transform* t = o->transform().Find(rest);
      // A failed lower path doesn't end the search; another object with the same first name may
      // still hold it.
      if (!t) continue;
      const GameObject& found = t->gameObject();
      if (activeOnly ? found.activeInHierarchy() : !found.destroyPending_) return &t->gameObject();
    }
  }
  return nullptr;
}

// Objects queued for destruction at the end of this frame are already hidden; those with a delay
// are still found.
GameObject* GameObject::FindWithTag(std::string_view t) {
  for (auto& scene : Engine::Get().scenes())
    for (auto& o : scene->objects())
      if (o->activeInHierarchy() && o->tag == t && !o->destroyPending_) return o.get();
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view t) {
  std::vector<GameObject*> out;
  for (auto& scene : Engine::Get().scenes())
    for (auto& o : scene->objects())
      if (o->activeInHierarchy() && o->tag == t && !o->destroyPending_) out.push_back(o.get());
  return out;
}

// Null is ignored before the engine is looked up, so that call works without an engine.
void Destroy(GameObject* object, float delay) {
  if (object) Engine::Get().QueueDestroy(object, delay);
}
void Destroy(Component* component, float delay) {
  if (component) Engine::Get().QueueDestroy(component, delay);
}
void DestroyImmediate(GameObject* object) {
  if (object) Engine::Get().DestroyObjectNow(object);
}
void DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  Engine& e = Engine::Get();
  // Moving a child alone would detach it from its parent, so the root moves with its whole tree.
  GameObject& root = object->transform().root().gameObject();
  if (&root != object)
    Log::Warning("scene", "DontDestroyOnLoad only works on root objects; kept the root of '",
                 object->name, "'");
  e.MoveGameObjectToScene(root, e.persistentScene());
}

}  // namespace eng
