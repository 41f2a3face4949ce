#pragma once
// Maps the objects and components of a copied hierarchy to their copies, so that references inside the
// copy point into the copy and references to anything else are kept.

#include <unordered_map>

#include "engine/core/Object.h"

namespace engine::reflect {

class CopyContext {
 public:
  void Map(ObjectId from, ObjectId to) { m_map[Key(from)] = to; }
  ObjectId Remap(ObjectId id) const {
    auto it = m_map.find(Key(id));
    return it == m_map.end() ? id : it->second;
  }

 private:
  static std::uint64_t Key(ObjectId id) { return (std::uint64_t(id.generation) << 32) | id.index; }
  std::unordered_map<std::uint64_t, ObjectId> m_map;
};

}  // namespace engine::reflect
