/*
 * Counts taps or direct Increment calls, logs each new count and fires an event list on reaching a
 * target.
 */
#include "game/sample/SampleCounter.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"

namespace game {

void SampleCounter::OnMouseDown() { Increment(); }

void SampleCounter::Increment() {
  ++m_count;
  engine::Log::Info(label + " " + std::to_string(m_count));
  // Equality keeps counts past the target silent: with target 3, the third call fires and the
  // fourth does not. After ResetCount it can fire again.
  if (m_count == target) onTarget.Invoke();
}

void SampleCounter::ResetCount() { m_count = 0; }

void SampleCounter::Register(engine::reflect::Registry& r) {
  r.Component<SampleCounter>("SampleCounter")
      .Field("label", &SampleCounter::label)
      .Field("target", &SampleCounter::target)
      .Field("onTarget", &SampleCounter::onTarget)
      .Method("Increment", &SampleCounter::Increment)
      .Method("ResetCount", &SampleCounter::ResetCount);
}

}  // namespace game
