#pragma once
// Turns characters toward whoever enters this object's trigger volume: one turn about the vertical axis
// on entering, as seen from the trigger's position, before the enter list fires.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/reflect/EventList.h"

namespace engine::reflect {
class Registry;
}

class LookAtTrigger final : public engine::Behaviour {
 public:
  std::vector<std::string> TriggerTags{"Player"};
  std::vector<engine::Ref<engine::Transform>> Looker;
  engine::reflect::EventList OnTriggerEnterEvent;
  engine::reflect::EventList OnTriggerExitEvent;

  /// Turns `looker` to face `t` as seen from this trigger: slerp from the trigger's own rotation to the
  /// heading by 100 × the frame time (so at once at up to 100 frames a second). Nothing when either is
  /// empty.
  void LookAt(engine::Transform* t, engine::Transform* looker);

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  static void Register(engine::reflect::Registry& r);
};
