#pragma once
// The objects the core benchmark calls, defined in their own translation unit so that the compiler,
// which sees only these declarations where it calls them, makes every call a real virtual one.

#include <cstddef>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace corebench {

/// A behaviour whose Update counts.
engine::Behaviour* AddCountingBehaviour(engine::GameObject& object);
int CountOf(const engine::Behaviour& counter);

/// A plain object with one virtual call to make, `size` bytes large (at least the vtable and a counter).
struct Callable {
  virtual ~Callable() = default;
  virtual void Update() = 0;
};
std::unique_ptr<Callable> MakeCallable(int* count, std::size_t size);

/// A routine that adds one to `*count` every frame, for ever.
engine::Routine EveryFrame(int* count);

}  // namespace corebench
