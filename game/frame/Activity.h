#pragma once
// One level: a scene object in an environment with everything the level needs below it. Authored
// switched on, it hides itself at creation; the activity manager switches on the one of the current
// level. On being switched on it places the player, waits its start delay and fires OnInit; complete and
// fail show the interface's mission panels and fire their lists.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/reflect/EventList.h"

namespace engine::reflect {
class Registry;
}

namespace Tavik {

class UIManager;

class Activity final : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> PlayerInitPosition;
  int Cash = 100;
  float OnInitDelayTimer = 0;  ///< seconds of scaled time between switching on and OnInit
  float OnCompleteDelayTimer = 0;
  engine::reflect::EventList OnInit;
  engine::reflect::EventList OnComplete;
  engine::reflect::EventList OnFailed;
  engine::Ref<UIManager> UI;

  void OnActivityInit();
  void ActivityComplete(float delay);
  void ActivityComplete();
  void ActivityFailed();

  void Awake() override;
  void OnEnable() override;

  static void Register(engine::reflect::Registry& r);

 private:
  engine::Routine StartRoutine();
  engine::Routine CompleteAfter(float delay);
  void LogEvent(const std::string& text) const;
};

}  // namespace Tavik
