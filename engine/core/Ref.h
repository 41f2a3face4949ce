#pragma once
// Weak handle to an object. A handle to a destroyed object reads as empty, exactly like one never set.
// Keep these, never raw pointers, across frames.

#include <cassert>
#include <cstddef>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : m_id(object ? object->Id() : ObjectId{}) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : m_id(other.Id()) {}

  /// The target, or nullptr once it is destroyed. Cost: one table lookup.
  T* Get() const {
    Object* o = Object::FromId(m_id);
    return o ? static_cast<T*>(o) : nullptr;
  }
  T* operator->() const {
    T* p = Get();
    assert(p && "dereferencing an empty Ref");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  bool operator==(const T* other) const { return Get() == other; }

  ObjectId Id() const { return m_id; }
  /// Makes a handle from an id whose object is known to be a T (used by the loaders).
  static Ref FromIdUnchecked(ObjectId id) {
    Ref r;
    r.m_id = id;
    return r;
  }
  void Reset() { m_id = {}; }

 private:
  ObjectId m_id;
};

}  // namespace engine
