/*
 * Registers the component with its animator reference and makes Attack callable by name from scene
 * data.
 */
#include "game/combat/testingAnimator.h"

#include "engine/reflect/Registry.h"

namespace Tavik {

void testingAnimator::Register(engine::reflect::Registry& r) {
  r.Component<testingAnimator>("Tavik::testingAnimator")
      .Field("ani", &testingAnimator::ani)
      .Method("Attack", &testingAnimator::Attack);
}

}  // namespace Tavik
