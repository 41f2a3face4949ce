#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/reflect/EventList.h"

namespace game {

/// Counts taps on its object; when the count reaches `target` it fires `onTarget` once.
class SampleCounter final : public engine::Behaviour {
 public:
  std::string label = "Counter";
  int target = 3;
  engine::reflect::EventList onTarget;

  int Count() const { return m_count; }
  void Increment();
  void ResetCount();

  void OnMouseDown() override;

  static void Register(engine::reflect::Registry& r);

 private:
  int m_count = 0;
};

}  // namespace game
