#pragma once

namespace engine {
namespace reflect {
class Registry;
}

/// Registers the render module's components (the light), in a fixed order. Touches no device.
void RegisterRenderTypes(reflect::Registry& registry);

}  // namespace engine
