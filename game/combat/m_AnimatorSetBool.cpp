/*
 * Registers the state behaviour with its base type, the parameter name and the three values, so
 * each animator state can choose what is written on entry, update and exit.
 */
#include "game/combat/m_AnimatorSetBool.h"

#include "engine/reflect/Registry.h"

namespace Tavik {

void m_AnimatorSetBool::Register(engine::reflect::Registry& r) {
  r.Component<m_AnimatorSetBool>("Tavik::m_AnimatorSetBool")
      .Base<engine::StateMachineBehaviour>()
      .Field("BoolString", &m_AnimatorSetBool::BoolString)
      .Field("BoolEnterValue", &m_AnimatorSetBool::BoolEnterValue)
      .Field("BoolUpdate", &m_AnimatorSetBool::BoolUpdate)
      .Field("BoolExitValue", &m_AnimatorSetBool::BoolExitValue);
}

}  // namespace Tavik
