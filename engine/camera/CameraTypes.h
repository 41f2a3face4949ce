#pragma once

namespace engine {
namespace reflect {
class Registry;
}

/// Registers the camera module's components, records and enums (the camera, the brain, virtual and
/// free-look cameras, impulses, target groups, dolly paths and carts), in a fixed order.
void RegisterCameraTypes(reflect::Registry& registry);

}  // namespace engine
