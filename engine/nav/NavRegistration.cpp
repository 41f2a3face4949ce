/*
 * Registers the navigation types for reflection, with the enum ahead of NavMeshSurface, whose
 * collectObjects field uses it, and NavMeshAgent last.
 */
#include "engine/nav/NavRegistration.h"

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/reflect/Registry.h"

namespace engine {

void RegisterNavTypes(reflect::Registry& registry) {
  registry.Enum<NavMeshCollectObjects>("engine::NavMeshCollectObjects")
      .Value("All", NavMeshCollectObjects::All)
      .Value("Children", NavMeshCollectObjects::Children);
  NavMeshSurface::Register(registry);
  NavMeshAgent::Register(registry);
}

}  // namespace engine
