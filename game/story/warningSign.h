#pragma once
// A zone that shows a warning sign while something tagged "Warning" is inside it. Every exit of such an
// object hides the sign, even with another one still inside.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine::reflect {
class Registry;
}

class warningSign final : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> Warning;

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  static void Register(engine::reflect::Registry& r);
};
