/*
 * Registers the state behaviour with its base type and its one setting, the parameter name to
 * clear.
 */
#include "game/combat/m_AnimatorExitBool.h"

#include "engine/reflect/Registry.h"

namespace Tavik {

void m_AnimatorExitBool::Register(engine::reflect::Registry& r) {
  r.Component<m_AnimatorExitBool>("Tavik::m_AnimatorExitBool")
      .Base<engine::StateMachineBehaviour>()
      .Field("BoolString", &m_AnimatorExitBool::BoolString);
}

}  // namespace Tavik
