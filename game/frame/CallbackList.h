#pragma once
// An ordered list of (object, operation) pairs held in code: the frame's initialisation, per-frame and
// fixed-step lists. The same pair may stand more than once and then runs once per occurrence.
//
// Changes made while the list is being invoked (a tick that removes itself, a tick that registers
// another) apply from the next invocation on: a running invocation walks the list as it stood when it
// began. A pair whose owner object has been freed is skipped, so a component that never unregistered
// cannot be called after its death.

#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Object.h"

namespace Tavik {

class CallbackList {
 public:
  /// Appends (target, method). `owner` is the scene object part of `target` (the component itself for
  /// components); the pair is skipped once it has been freed.
  template <class T>
  void Add(const engine::Object& owner, T& target, void (T::*method)()) {
    Mutable().push_back(MakeEntry(owner, target, method));
  }
  template <class T>
  void Add(T& component, void (T::*method)()) {
    static_assert(std::is_base_of_v<engine::Object, T>);
    Add(component, component, method);
  }

  /// Removes the most recently added occurrence of (target, method); nothing when it does not stand here.
  template <class T>
  void Remove(const engine::Object& owner, T& target, void (T::*method)()) {
    RemoveLast(MakeEntry(owner, target, method));
  }
  template <class T>
  void Remove(T& component, void (T::*method)()) {
    static_assert(std::is_base_of_v<engine::Object, T>);
    Remove(component, component, method);
  }

  /// Calls every pair in order, as the list stands now.
  void Invoke();

  bool Empty() const { return !m_entries || m_entries->empty(); }
  /// Occurrences of (target, method).
  template <class T>
  int Count(const engine::Object& owner, T& target, void (T::*method)()) const {
    return CountOf(MakeEntry(owner, target, method));
  }
  int Size() const { return m_entries ? static_cast<int>(m_entries->size()) : 0; }
  void Clear();

 private:
  // Member function pointers of single-inheritance classes take two words under the Itanium ABI; the
  // slack covers the rest.
  static constexpr std::size_t kMethodBytes = 2 * sizeof(void*) + sizeof(void*);

  struct Entry {
    engine::ObjectId owner;
    void* target = nullptr;
    std::type_index methodType = typeid(void);
    std::array<unsigned char, kMethodBytes> method{};
    void (*call)(void* target, const unsigned char* method) = nullptr;
    bool SamePair(const Entry& other) const {
      return owner == other.owner && target == other.target && methodType == other.methodType &&
             method == other.method;
    }
  };

  template <class T>
  static Entry MakeEntry(const engine::Object& owner, T& target, void (T::*method)()) {
    using Method = void (T::*)();
    static_assert(sizeof(Method) <= kMethodBytes);
    static_assert(std::is_trivially_copyable_v<Method>);
    Entry e;
    e.owner = owner.Id();
    e.target = static_cast<void*>(&target);
    e.methodType = typeid(Method);
    std::memcpy(e.method.data(), &method, sizeof(Method));
    e.call = [](void* self, const unsigned char* bytes) {
      Method m;
      std::memcpy(&m, bytes, sizeof(Method));
      (static_cast<T*>(self)->*m)();
    };
    return e;
  }

  std::vector<Entry>& Mutable();
  void RemoveLast(const Entry& entry);
  int CountOf(const Entry& entry) const;

  // Shared with running invocations: a change while one holds it copies first (copy on write).
  std::shared_ptr<std::vector<Entry>> m_entries;
};

}  // namespace Tavik
