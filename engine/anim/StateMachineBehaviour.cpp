/*
 * Registers the behaviour base as abstract, giving concrete behaviours a registered type to derive
 * from.
 */
#include "engine/anim/StateMachineBehaviour.h"

#include "engine/reflect/Registry.h"

namespace engine {

void StateMachineBehaviour::Register(reflect::Registry& r) {
  r.AbstractComponent<StateMachineBehaviour>("engine::StateMachineBehaviour").Base<Component>();
}

}  // namespace engine
