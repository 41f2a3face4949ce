#pragma once

namespace engine {
namespace reflect {
class Registry;
}

/// Registers the camera module's components, in a fixed order.
void RegisterCameraTypes(reflect::Registry& registry);

}  // namespace engine
