#pragma once
// Every engine object (game object or component) has a slot in one handle table.
// References between objects are Ref<T>: an index and a generation. A Ref to a
// destroyed object answers false instead of dangling, which is what game code
// relies on for its "has it been destroyed?" checks.

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/check.h"

namespace eng {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint32_t handleIndex() const { return index_; }
  uint32_t handleGeneration() const { return generation_; }
  // Stable for the object's life, unique across the process run.
  uint64_t instanceId() const { return (uint64_t(generation_) << 32) | index_; }

  // Resolves a handle; nullptr when the object is gone.
  static inline Object* Resolve(uint32_t index, uint32_t generation);

 protected:
  // Called when destruction has been decided (before the object is freed), so that
  // handles stop resolving at once.
  void InvalidateHandle();

 private:
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

namespace handle_detail {
struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
// The live handle table (slot 0 is never used), kept by object.cpp; read here so that
// resolving a handle, which every frame does thousands of times, is a few loads.
extern const Slot* gSlots;
extern uint32_t gSlotCount;
}  // namespace handle_detail

inline Object* Object::Resolve(uint32_t index, uint32_t generation) {
  if (index == 0 || index >= handle_detail::gSlotCount) return nullptr;
  const handle_detail::Slot& s = handle_detail::gSlots[index];
  return s.generation == generation ? s.object : nullptr;
}

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {  // NOLINT: implicit, like a pointer
    if (target) {
      index_ = target->handleIndex();
      generation_ = target->handleGeneration();
    }
  }
  // Only up-casts convert implicitly (a Ref<Collider> from a Ref<BoxCollider>); any
  // other direction goes through RefCast, which checks the type.
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
      : Ref(static_cast<T*>(other.get())) {}

  T* get() const {
    if (generation_ == 0) return nullptr;
    return static_cast<T*>(Object::Resolve(index_, generation_));
  }
  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return index_ == o.index_ && generation_ == o.generation_; }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { index_ = generation_ = 0; }

 private:
  T* Checked() const {
    T* p = get();
    MG_CHECK(p,
             "dereferenced a Ref whose object is destroyed or was never set: test the Ref "
             "(if (ref)) or use ref.get() where nothing may be there");
    return p;
  }

  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

// The object behind `from` as a T, or an empty Ref when it is gone or is not a T.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& from) {
  return Ref<T>(dynamic_cast<T*>(from.get()));
}

}  // namespace eng
