#pragma once
// The fights subsystem's registration list.

namespace engine::reflect {
class Registry;
}

namespace game {
void RegisterCombatTypes(engine::reflect::Registry& registry);
}  // namespace game
