/*
 * Pushes a rigid body during part of an animator state: entry finds the body, and each update
 * applies the force if the time fits.
 */
#include "game/combat/m_Animator_Force.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"

namespace Tavik {

void m_Animator_Force::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
  m_Rigidbody = animator.GetGameObject()->GetComponent<engine::Rigidbody>();
}

void m_Animator_Force::OnStateUpdate(engine::Animator&, const engine::AnimatorStateInfo& stateInfo, int) {
  // Both comparisons are strict: with the default Range of 0 to 1, a time of 0.5 pushes but
  // exactly 0 or 1 does not.
  const float t = stateInfo.normalizedTime;
  if (engine::Rigidbody* body = m_Rigidbody.Get(); body && t > Range.min && t < Range.max)
    body->AddRelativeForce(Direction, m_ForceMode);
}

void m_Animator_Force::Register(engine::reflect::Registry& r) {
  r.Component<m_Animator_Force>("Tavik::m_Animator_Force")
      .Base<engine::StateMachineBehaviour>()
      .Field("Range", &m_Animator_Force::Range)
      .Field("m_ForceMode", &m_Animator_Force::m_ForceMode)
      .Field("Direction", &m_Animator_Force::Direction);
}

}  // namespace Tavik
