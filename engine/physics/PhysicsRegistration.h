#pragma once

namespace engine {

namespace reflect {
class Registry;
}

/// Registers the physics components (Rigidbody and the colliders) in a fixed order, and lets scene data
/// name object layers by the project's layer table.
void RegisterPhysicsTypes(reflect::Registry& registry);

}  // namespace engine
