#pragma once
// A scene object: a transform, components, a name, one tag, a layer (0..31), a
// static flag and an active state. Owned by its Scene; refer to it with
// Ref<GameObject>, which answers false once it is destroyed.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace eng {

class Component;
class Scene;

namespace component_detail {
// What dynamic_cast gives from a component of one dynamic type to some T, remembered
// per type: where the T sits inside it, or kNotA. Component lookups run thousands of
// times a frame; the cast itself walks the class tree and compares type names.
class CastCache {
 public:
  static constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
  bool Find(const std::type_info* type, std::ptrdiff_t& offset) const {
    if (slots_.empty()) return false;
    for (size_t i = Home(type);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i].type == type) {
        offset = slots_[i].offset;
        return true;
      }
      if (!slots_[i].type) return false;
    }
  }
  void Insert(const std::type_info* type, std::ptrdiff_t offset) {
    if ((used_ + 1) * 2 > slots_.size()) Grow();
    size_t i = Home(type);
    while (slots_[i].type && slots_[i].type != type) i = (i + 1) & (slots_.size() - 1);
    if (!slots_[i].type) ++used_;
    slots_[i] = {type, offset};
  }

 private:
  struct Entry {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;
  };
  size_t Home(const std::type_info* type) const {
    return size_t((uintptr_t(type) >> 3) * 0x9E3779B97F4A7C15ull >> 20) & (slots_.size() - 1);
  }
  void Grow() {
    std::vector<Entry> old = std::move(slots_);
    slots_.assign(old.empty() ? 16 : old.size() * 2, Entry{});
    used_ = 0;
    for (const Entry& e : old)
      if (e.type) Insert(e.type, e.offset);
  }
  std::vector<Entry> slots_;
  size_t used_ = 0;
};
}  // namespace component_detail

// dynamic_cast<T*>(c), answered from a per-type memory after the first time.
template <class T>
T* ComponentCast(Component* c) {
  if constexpr (std::is_base_of_v<T, Component>) {
    return c;
  } else {
    if (!c) return nullptr;
    thread_local component_detail::CastCache cache;
    const std::type_info* type = &typeid(*c);
    std::ptrdiff_t offset;
    if (!cache.Find(type, offset)) {
      T* t = dynamic_cast<T*>(c);
      offset = t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c)
                 : component_detail::CastCache::kNotA;
      cache.Insert(type, offset);
    }
    if (offset == component_detail::CastCache::kNotA) return nullptr;
    return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
  }
}

class GameObject : public Object {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool isStatic = false;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return *scene_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool CompareTag(std::string_view t) const { return tag == t; }

  // Creates a new object in the active scene.
  static GameObject* Create(std::string name, Transform* parent = nullptr);

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a Component type");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AddComponentObject(std::move(c));
    return raw;
  }
  // Adds a component made elsewhere (templates create components by type name).
  Component* AddComponentObject(std::unique_ptr<Component> component);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get()); t && !c->lifecycle().destroyed) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get()); t && !c->lifecycle().destroyed) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    VisitSubtree(includeInactive, [&](const GameObject& go) {
      if (!found) found = go.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    VisitSubtree(includeInactive, [&](const GameObject& go) {
      for (T* t : go.GetComponents<T>()) out.push_back(t);
      return true;
    });
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  Component* GetComponentByTypeName(std::string_view typeName) const;

  // Calls the method of that name, registered with the type's reflection entry, on
  // every component of this object (Send) or of this object and all below it
  // (Broadcast). The argument is passed when the method takes one.
  void SendMessage(std::string_view method, const struct MessageArg& arg) const;
  void SendMessage(std::string_view method) const;
  void BroadcastMessage(std::string_view method, const struct MessageArg& arg) const;
  void BroadcastMessage(std::string_view method) const;

  // Searches every loaded scene.
  static GameObject* Find(std::string_view name);  // active objects only; "a/b" paths too
  // The same search over active and inactive objects (not ones being destroyed).
  static GameObject* FindIncludingInactive(std::string_view path);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  // Calls visit(object) for this object and everything below it, depth first (skipping
  // inactive branches unless includeInactive); visit returns false to skip an object's
  // children.
  template <class F>
  void VisitSubtree(bool includeInactive, F&& visit) const {
    if (!includeInactive && !activeInHierarchy_) return;
    if (!visit(*this)) return;
    for (Transform* c : transform_.children()) {
      std::as_const(c->gameObject()).VisitSubtree(includeInactive, visit);
    }
  }
  template <class F>
  void VisitSubtree(bool includeInactive, F&& visit) {
    if (!includeInactive && !activeInHierarchy_) return;
    if (!visit(*this)) return;
    for (Transform* c : transform_.children()) c->gameObject().VisitSubtree(includeInactive, visit);
  }

  // Destruction of this object has begun (its OnDisable and OnDestroy are running).
  bool dying() const { return dying_; }

 private:
  // Engine bookkeeping.
  friend class Engine;
  friend class Scene;
  friend class Transform;
  void OnParentChanged();
  void SetScene(Scene& scene) { scene_ = &scene; }
  int RootIndex() const;
  bool destroyPending() const { return destroyPending_; }
  void MarkDestroyPending() { destroyPending_ = true; }
  void UpdateActiveInHierarchy(bool parentActive);
  void RemoveDestroyedComponents();
  std::unique_ptr<Component> TakeComponent(Component* c);
  // The path search behind Find (active objects only) and FindIncludingInactive.
  static GameObject* FindPath(std::string_view path, bool activeOnly);

  bool dying_ = false;
  Scene* scene_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyPending_ = false;
};

// A value passed with SendMessage / BroadcastMessage.
struct MessageArg {
  enum class Kind { None, Int, Float, Bool, String } kind = Kind::None;
  long i = 0;
  double f = 0;
  bool b = false;
  std::string s;
  static MessageArg None() { return {}; }
  static MessageArg Int(long v) {
    MessageArg a;
    a.kind = Kind::Int;
    a.i = v;
    a.f = double(v);
    return a;
  }
  static MessageArg Float(double v) {
    MessageArg a;
    a.kind = Kind::Float;
    a.f = v;
    a.i = long(v);
    return a;
  }
  static MessageArg Bool(bool v) {
    MessageArg a;
    a.kind = Kind::Bool;
    a.b = v;
    return a;
  }
  static MessageArg String(std::string v) {
    MessageArg a;
    a.kind = Kind::String;
    a.s = std::move(v);
    return a;
  }
};

// Destroys an object (with its children) or a component at the end of the frame,
// after OnDisable and OnDestroy. delay > 0 waits that many scaled seconds first.
void Destroy(GameObject* object, float delay = 0.f);
void Destroy(Component* component, float delay = 0.f);
// At once, inside the current call. Use only outside iteration (tests, scene teardown).
void DestroyImmediate(GameObject* object);
// Keeps an object (a root) alive across scene loads.
void DontDestroyOnLoad(GameObject* object);

template <class T>
T* FindObjectOfType(bool includeInactive = false);
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);

inline Transform& Component::transform() const { return gameObject_->transform(); }
inline Scene& Component::scene() const { return gameObject_->scene(); }
inline const std::string& Component::name() const { return gameObject_->name; }
inline const std::string& Component::tag() const { return gameObject_->tag; }

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}

}  // namespace eng

#include "platform/core/scene.h"
