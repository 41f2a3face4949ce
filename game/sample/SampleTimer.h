#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/reflect/EventList.h"

namespace game {

/// Waits `delay` seconds of scaled time after Start (or after Begin), logs `message` and fires `onElapsed`.
class SampleTimer final : public engine::Behaviour {
 public:
  float delay = 1;
  bool startOnStart = true;
  std::string message = "Timer elapsed";
  engine::reflect::EventList onElapsed;

  void Start() override;
  void Begin();

  static void Register(engine::reflect::Registry& r);

 private:
  engine::Routine Wait();
};

}  // namespace game
