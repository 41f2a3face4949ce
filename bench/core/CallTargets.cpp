/*
 * Supplies the call targets of a benchmark: a behaviour, a plain object and a coroutine that each
 * do the same small work, adding one to a count. Callers get them through factory functions and
 * see only base types.
 */
#include "bench/core/CallTargets.h"

#include <cstdlib>
#include <new>

#include "engine/core/GameObject.h"

namespace corebench {
namespace {

class Counter : public engine::Behaviour {
 public:
  void Update() override { ++count; }
  int count = 0;
};

/// Counts into a shared int, as a routine does; padded to the size asked for.
class Padded final : public Callable {
 public:
  explicit Padded(int* count) : m_count(count) {}
  void Update() override { ++*m_count; }
  static void* operator new(std::size_t, std::size_t size) { return ::operator new(size); }
  static void operator delete(void* p) { ::operator delete(p); }

 private:
  int* m_count;
};

}  // namespace

engine::Behaviour* AddCountingBehaviour(engine::GameObject& object) { return object.AddComponent<Counter>(); }
// The cast is unchecked: pass only a behaviour made by AddCountingBehaviour.
int CountOf(const engine::Behaviour& counter) { return static_cast<const Counter&>(counter).count; }

std::unique_ptr<Callable> MakeCallable(int* count, std::size_t size) {
  // The size reaches Padded's own operator new, and a request below sizeof(Padded) is raised to
  // it.
  return std::unique_ptr<Callable>(new (std::max(size, sizeof(Padded))) Padded(count));
}

engine::Routine EveryFrame(int* count) {
  for (;;) {
    // Waits before the first add; count must outlive the routine.
    co_await engine::NextFrame();
    ++*count;
  }
}

}  // namespace corebench
