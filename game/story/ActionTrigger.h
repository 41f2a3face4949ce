#pragma once
// One scripted action placed in a level: SetAction makes the configured character (or the player) perform
// it, optionally pinning or gliding the performer onto a placement point for a short time, switching on
// hand placement and firing the start list; StopAction ends it. The trigger volume and the action button
// that lead here are other components (TriggerEvents, ButtonEventsAssign) wired in scene data.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/reflect/EventList.h"
#include "game/frame/IUpdateOptimizer.h"
#include "game/story/AnimationEventTriggers.h"

namespace engine::reflect {
class Registry;
}

namespace Tavik {

class HumanoidBehavior;
class StateIK;

class ActionTrigger final : public engine::Behaviour, public IUpdateOptimizer {
 public:
  bool IsPlayer = false;
  std::string ActionToPerform = "None";
  engine::Ref<HumanoidBehavior> Behavior;
  engine::Ref<AnimationEventTriggers> AnimationEvents;
  engine::Ref<engine::Transform> TeleportPosition;
  bool Lerp = false;
  float LerpSpeed = 2;  ///< per second
  engine::Ref<StateIK> Ik;
  engine::reflect::EventList OnActionStart;
  engine::reflect::EventList OnActionStop;
  float PositionSetTimer = 0.5f;   ///< seconds the performer is pinned
  float PositionLerpTimer = 2;     ///< seconds the glide runs
  bool PositionSet = false;
  float timer = 0;

  void SetAction();
  void SetAction(std::string s);
  void StopAction();

  /// The placement phase, on the frame's tick list only while it runs.
  void AddUpdate() override;
  void RemoveUpdate() override;
  void TickUpdate() override;

  static void Register(engine::reflect::Registry& r);

 private:
  HumanoidBehavior* Performer();
  void FinishPlacement();

  bool m_placing = false;  ///< on the tick list
};

}  // namespace Tavik
