#pragma once
// A multicast notice of the ad network (an ad opened, a banner loaded, ...). Handlers run in the order
// they were added; a handler added or removed while the notice is being raised takes effect from the next
// raise on. The network raises every notice at the start of a frame, never inside the call that caused it.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;
  using HandlerId = std::uint32_t;

  HandlerId Add(Handler handler) {
    const HandlerId id = m_nextId++;
    m_handlers.emplace_back(id, std::move(handler));
    return id;
  }
  void Remove(HandlerId id) {
    std::erase_if(m_handlers, [id](const auto& entry) { return entry.first == id; });
  }
  void Clear() { m_handlers.clear(); }
  int Count() const { return static_cast<int>(m_handlers.size()); }

  void Raise(Args... args) const {
    const auto handlers = m_handlers;  // a handler may change the list (or drop the ad) while it runs
    for (const auto& entry : handlers) entry.second(args...);
  }

 private:
  std::vector<std::pair<HandlerId, Handler>> m_handlers;
  HandlerId m_nextId = 1;
};

}  // namespace engine
