#pragma once
// The action performer beside a character's animator: plays a scripted action by cross-fading to the
// state named like it and raising the animator flag "Action", stops it by lowering the flag and fading to
// "None", holds the character's display name and default action, and forwards the animation events of
// the actions to the table of the action that started them.

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/story/AnimationEventTriggers.h"

namespace engine::reflect {
class Registry;
}

namespace Tavik {

class ActionTrigger;

class HumanoidBehavior : public engine::Behaviour {
 public:
  /// Cross-fades of the actions, in seconds of fixed time.
  static constexpr float kCrossFade = 0.1f;

  std::string CharacterName;
  engine::Ref<ActionTrigger> DefaultAction;
  std::string ActionPerforming;
  engine::Ref<ActionTrigger> CurrentTrigger;
  engine::Ref<engine::Animator> m_Animator;
  engine::Ref<AnimationEventTriggers> AnimationTriggers;

  /// Starts the default action, if there is one (at start and when a conversation ends).
  void SetDefaultState();
  virtual void SetAction(std::string action, ActionTrigger* trigger);
  void StopAction();
  /// Called by the animation events of the action clips.
  void ActionEvents(std::string str);
  /// One step of turning about the vertical axis towards `t`, by frame time × `timer`; call per frame.
  void LookAt(engine::Transform* t, float timer);

  void Start() override;

  static void Register(engine::reflect::Registry& r);

 private:
  void Init();
};

}  // namespace Tavik
