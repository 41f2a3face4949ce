#pragma once

namespace engine {
namespace reflect {
class Registry;
}

/// Registers the animation module's enums and components (Animator, the state behaviour base and the
/// parameter driver) and the "anim" and "controller" asset kinds, in a fixed order.
void RegisterAnimTypes(reflect::Registry& registry);

}  // namespace engine
