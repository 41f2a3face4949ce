#pragma once
// On a cutscene's object: switches the cutscene's cameras on with the cutscene and off after it, and
// fires an event list at each end.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/EventList.h"

namespace engine::reflect {
class Registry;
}

namespace Tavik {

class IntroEvents final : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> Cameras;
  engine::reflect::EventList OnTimelineStart;
  engine::reflect::EventList OnTimelineEnd;

  void OnEnable() override;
  void OnDisable() override;

  static void Register(engine::reflect::Registry& r);
};

}  // namespace Tavik
