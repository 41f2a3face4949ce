#pragma once
// Removes its object a set time after start (0: on the frame after start).

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace engine::reflect {
class Registry;
}

class DestroyObject final : public engine::Behaviour {
 public:
  float TimetakeToDestroy = 0;  ///< seconds of scaled time

  void Start() override;

  static void Register(engine::reflect::Registry& r);

 private:
  engine::Routine DestroyLater();
};
