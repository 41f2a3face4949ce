#pragma once

namespace engine {

namespace reflect {
class Registry;
}

/// Registers the navigation types (the surface's enum, NavMeshSurface, NavMeshAgent) in a fixed order.
void RegisterNavTypes(reflect::Registry& registry);

}  // namespace engine
