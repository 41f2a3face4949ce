#pragma once

namespace engine::reflect {
class Registry;
}

namespace engine {

/// Registers the touch-controls kit's components and enums.
void RegisterInputTypes(reflect::Registry& registry);

}  // namespace engine
