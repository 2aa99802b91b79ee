/*
 * Gives each Object a slot in a shared table on construction and takes it back on invalidation or
 * destruction. Freed slots are reused under a new generation, which is how old handles are told
 * from new ones.
 */
#include "platform/core/object.h"

#include "platform/core/check.h"

namespace eng {

namespace handle_detail {
const Slot* gSlots = nullptr;
uint32_t gSlotCount = 0;
}  // namespace handle_detail

namespace {
using handle_detail::Slot;
struct HandleTable {
  std::vector<Slot> slots{Slot{}};  // slot 0 is never used
  std::vector<uint32_t> free;
  ~HandleTable() { handle_detail::gSlotCount = 0; }  // handles made after exit resolve to nothing
};
HandleTable& Table() {
  static HandleTable table;
  return table;
}
}  // namespace

Object::Object() {
  HandleTable& t = Table();
  if (!t.free.empty()) {
    index_ = t.free.back();
    t.free.pop_back();
  } else {
    index_ = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back({});
    // push_back may have moved the array, so the pointer that Resolve reads is refreshed along
    // with the count.
    handle_detail::gSlots = t.slots.data();
    handle_detail::gSlotCount = static_cast<uint32_t>(t.slots.size());
  }
  Slot& s = t.slots[index_];
  s.object = this;
  generation_ = s.generation;
}

Object::~Object() { InvalidateHandle(); }

void Object::InvalidateHandle() {
  // Already invalidated: the destructor calls this again after an early InvalidateHandle.
  if (index_ == 0) return;
  HandleTable& t = Table();
  Slot& s = t.slots[index_];
  MG_CHECK(s.object == this, "the handle table lost track of an object: its slot holds another");
  s.object = nullptr;
  // A handle (5, 3) stops matching once slot 5 moves to generation 4, even after reuse.
  if (++s.generation == 0) s.generation = 1;  // generation 0 means "no object"
  t.free.push_back(index_);
  index_ = 0;
}

}  // namespace eng
