/*
 * Gives each object a slot in one shared table and finds it again by id. Construction takes a
 * freed slot or appends one; destruction empties the slot and advances its generation before
 * offering it for reuse. FromId compares generations, so an old id misses the slot's next
 * occupant.
 */
#include "engine/core/Object.h"

#include <cassert>
#include <vector>

namespace engine {
namespace {

struct Slot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};

struct ObjectTable {
  std::vector<Slot> slots;
  std::vector<std::uint32_t> freeSlots;
  std::size_t live = 0;
};

ObjectTable& Table() {
  static ObjectTable table;
  return table;
}

}  // namespace

Object::Object() {
  ObjectTable& t = Table();
  std::uint32_t index;
  if (!t.freeSlots.empty()) {
    index = t.freeSlots.back();
    t.freeSlots.pop_back();
  } else {
    index = static_cast<std::uint32_t>(t.slots.size());
    t.slots.emplace_back();
  }
  t.slots[index].object = this;
  m_id = {index, t.slots[index].generation};
  ++t.live;
}

Object::~Object() {
  ObjectTable& t = Table();
  Slot& slot = t.slots[m_id.index];
  assert(slot.object == this);
  slot.object = nullptr;
  // A wrapped counter skips 0, which marks an empty id.
  if (++slot.generation == 0) slot.generation = 1;
  t.freeSlots.push_back(m_id.index);
  --t.live;
}

Object* Object::FromId(ObjectId id) {
  const ObjectTable& t = Table();
  if (id.index >= t.slots.size()) return nullptr;
  const Slot& slot = t.slots[id.index];
  return slot.generation == id.generation ? slot.object : nullptr;
}

std::size_t Object::LiveCount() { return Table().live; }

}  // namespace engine
