#pragma once
// Switches its environment object on when it is created, so that a scene may keep the object off in its
// data (out of the way while it is edited) and still show it when it runs.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine::reflect {
class Registry;
}

class CityActivator final : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> Environment;

  void Awake() override;

  static void Register(engine::reflect::Registry& r);
};
