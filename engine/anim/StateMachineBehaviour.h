#pragma once
// Base of the behaviours attached to animator states in a controller file. Game code derives from it,
// overrides the calls it needs and registers the class like a component (with `.Base<StateMachineBehaviour>()`),
// so that the controller can set its fields:
//
//   "behaviours": [ { "type": "Tavik::Attack", "NextAttack": "Attack2", "NextAttackTime": 0.5 } ]
//
// Every Animator gets its own instance per state, made when the controller is bound and dropped with it.
// An instance belongs to no object: reach the character through the Animator it is called with. All calls
// come from the frame's animation pass; on one pass the order is exits, enters, updates, then (after the
// root motion) moves. A state entered or exited by a cross-fade is entered when the fade starts and
// exited when it ends.

#include "engine/anim/AnimatorStateInfo.h"
#include "engine/core/Component.h"

namespace engine {

namespace reflect {
class Registry;
}

class Animator;

class StateMachineBehaviour : public Component {
 public:
  /// The state has started playing (its normalised time is its start offset, usually 0).
  virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/, int /*layerIndex*/) {}
  /// Every pass after the one that entered the state, while it plays or fades out.
  virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/, int /*layerIndex*/) {}
  /// Every pass while the state plays, after the animator's root motion has been applied or handed over.
  virtual void OnStateMove(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/, int /*layerIndex*/) {}
  /// The state has stopped: its fade-out ended, another state was played over it, or the controller went.
  virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/, int /*layerIndex*/) {}

  static void Register(reflect::Registry& r);

 protected:
  StateMachineBehaviour() = default;
};

}  // namespace engine
