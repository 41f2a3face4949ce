#pragma once

namespace engine::reflect {
class Registry;
}

namespace engine {

/// Registers the interface components, their enums, and the "sprite" asset kind.
void RegisterUiTypes(reflect::Registry& registry);

}  // namespace engine
