#pragma once
// Carries bodies along while they are inside this object's trigger volume (a lift, a cart): a body with
// a listed tag becomes a child of this object on entering and goes back to the scene root on leaving.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/reflect/EventList.h"

namespace engine::reflect {
class Registry;
}

class MakeChildEvent final : public engine::Behaviour {
 public:
  std::vector<std::string> TriggerTags{"Player"};
  engine::reflect::EventList OnTriggerEnterEvent;
  engine::reflect::EventList OnTriggerExitEvent;

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  static void Register(engine::reflect::Registry& r);

 private:
  bool Counts(const engine::Collider& other) const;
};
