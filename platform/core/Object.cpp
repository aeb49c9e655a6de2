#include "platform/core/Object.h"

#include <cassert>

namespace platform {
namespace {

struct Slot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
  bool live = false;
};

struct SlotTable {
  std::vector<Slot> slots{Slot{}};  // index 0 is never used
  std::vector<std::uint32_t> free;
  std::size_t live = 0;
};

SlotTable& Table() {
  static SlotTable table;
  return table;
}

}  // namespace

Object::Object() {
  SlotTable& t = Table();
  std::uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    index = static_cast<std::uint32_t>(t.slots.size());
    t.slots.push_back(Slot{});
  }
  Slot& s = t.slots[index];
  s.object = this;
  s.live = true;
  id_ = {index, s.generation};
  ++t.live;
}

Object::~Object() {
  Retire();
  SlotTable& t = Table();
  Slot& s = t.slots[id_.index];
  assert(s.live);
  s.live = false;
  s.object = nullptr;
  t.free.push_back(id_.index);
  --t.live;
}

void Object::Retire() {
  if (retired_) return;
  retired_ = true;
  Slot& s = Table().slots[id_.index];
  s.object = nullptr;
  // Next generation: old handles no longer match; the slot is reused only after the destructor.
  if (++s.generation == 0) s.generation = 1;
}

Object* Object::Find(ObjectId id) {
  if (!id) return nullptr;
  SlotTable& t = Table();
  if (id.index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[id.index];
  return s.generation == id.generation ? s.object : nullptr;
}

std::size_t Object::LiveCount() { return Table().live; }

}  // namespace platform
