#pragma once
// Fires its event list when the collider of its object is tapped.

#include "engine/core/Behaviour.h"
#include "engine/reflect/EventList.h"

namespace engine::reflect {
class Registry;
}

class OnMouseDownEvents final : public engine::Behaviour {
 public:
  engine::reflect::EventList OnClick;

  void OnMouseDown() override { OnClick.Invoke(); }

  static void Register(engine::reflect::Registry& r);
};
