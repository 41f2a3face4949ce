#pragma once

namespace engine {

namespace reflect {
class Registry;
}

/// Registers the physics components (Rigidbody and the colliders) in a fixed order.
void RegisterPhysicsTypes(reflect::Registry& registry);

}  // namespace engine
