#pragma once

namespace engine::reflect {
class Registry;
}

namespace game {

/// Registers every game component, record and enum, subsystem by subsystem, in a fixed order.
void RegisterGameTypes(engine::reflect::Registry& registry);

}  // namespace game
