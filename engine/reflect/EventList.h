#pragma once
// An event list: persistent calls set in data (target, operation, at most one argument), invoked in
// order, plus listeners added at run time. A call whose target is gone is skipped. Listeners added while
// the list is invoked are called from the next invocation on; listeners removed during it are skipped.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/reflect/Value.h"

namespace engine::reflect {

struct PersistentCall {
  Ref<Object> target;
  std::string operation;
  Value argument;
  /// Pass the event's own argument instead of `argument` (lists with one).
  bool dynamic = false;
  const OperationInfo* op = nullptr;
};

/// Calls `call` on its target with `argument` if the target is still there.
void InvokePersistent(const PersistentCall& call, const Value& argument);

template <class... Args>
class BasicEventList {
  static_assert(sizeof...(Args) <= 1, "event lists pass at most one argument");

 public:
  using ListenerId = std::uint32_t;

  void Invoke(Args... args) {
    for (std::size_t i = 0; i < m_calls.size(); ++i) {
      const PersistentCall& call = m_calls[i];
      if constexpr (sizeof...(Args) == 1) {
        if (call.dynamic) {
          InvokePersistent(call, Value(args...));
          continue;
        }
      }
      InvokePersistent(call, call.argument);
    }
    if (m_listeners.empty()) return;
    std::vector<ListenerId> ids;
    ids.reserve(m_listeners.size());
    for (const auto& l : m_listeners) ids.push_back(l.first);
    for (ListenerId id : ids) {
      for (std::size_t i = 0; i < m_listeners.size(); ++i)
        if (m_listeners[i].first == id) {
          auto fn = m_listeners[i].second;  // copy: the listener may remove itself
          fn(args...);
          break;
        }
    }
  }

  ListenerId AddListener(std::function<void(Args...)> listener) {
    const ListenerId id = m_nextId++;
    m_listeners.emplace_back(id, std::move(listener));
    return id;
  }
  void RemoveListener(ListenerId id) {
    for (std::size_t i = 0; i < m_listeners.size(); ++i)
      if (m_listeners[i].first == id) {
        m_listeners.erase(m_listeners.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }
  /// Removes the run-time listeners; the persistent calls stay.
  void RemoveAllListeners() { m_listeners.clear(); }
  int ListenerCount() const { return static_cast<int>(m_listeners.size()); }

  const std::vector<PersistentCall>& PersistentCalls() const { return m_calls; }
  std::vector<PersistentCall>& MutablePersistentCalls() { return m_calls; }

 private:
  std::vector<PersistentCall> m_calls;
  std::vector<std::pair<ListenerId, std::function<void(Args...)>>> m_listeners;
  ListenerId m_nextId = 1;
};

using EventList = BasicEventList<>;
template <class T>
using EventListOf = BasicEventList<T>;

/// Reads one list of calls; `dynamicKind` is the kind of the list's own argument (None for none).
void ReadPersistentCalls(std::vector<PersistentCall>& out, ValueKind dynamicKind, const Json& j, LoadContext& ctx,
                         const DataPath& path);
void CopyPersistentCalls(std::vector<PersistentCall>& dst, const std::vector<PersistentCall>& src, CopyContext& ctx);

template <class... Args>
struct Codec<BasicEventList<Args...>> {
  static std::string Expected() {
    return "a list of calls {\"target\": \"#id[:Type]\", \"method\": name, \"arg\": value}";
  }
  static void Read(BasicEventList<Args...>& out, const Json& j, LoadContext& ctx, const DataPath& path) {
    ValueKind dynamicKind = ValueKind::None;
    if constexpr (sizeof...(Args) == 1) dynamicKind = detail::ArgKindOf<Args...>();
    ReadPersistentCalls(out.MutablePersistentCalls(), dynamicKind, j, ctx, path);
  }
  static void Copy(BasicEventList<Args...>& dst, const BasicEventList<Args...>& src, CopyContext& ctx) {
    CopyPersistentCalls(dst.MutablePersistentCalls(), src.PersistentCalls(), ctx);
  }
};

}  // namespace engine::reflect
