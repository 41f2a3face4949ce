#pragma once
// The end zone of the sneaking level: a body entering its trigger volume while the cheating meter of
// `Snaek` is exactly full hides the fourth on-screen control and, 3 s later, completes the level and
// unlocks the next one. Any body counts (the sneaking character, but also its feet or its detection
// box), so only the first entry with a full meter starts the completion: the level completes once.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine::reflect {
class Registry;
}

class SneakIn;

class Leve1End final : public engine::Behaviour {
 public:
  static constexpr int kHiddenControl = 3;
  static constexpr float kCompleteDelay = 3;  ///< seconds of scaled time

  engine::Ref<SneakIn> Snaek;

  void OnTriggerEnter(engine::Collider& other) override;

  static void Register(engine::reflect::Registry& r);

 private:
  engine::Routine CompleteLater();

  bool m_completing = false;
};
