#pragma once

namespace engine {
namespace reflect {
class Registry;
}

/// Registers the IK records and components (look-at, biped limbs, hand poser, foot grounder) in a fixed
/// order.
void RegisterIkTypes(reflect::Registry& registry);

}  // namespace engine
