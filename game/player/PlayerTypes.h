#pragma once
// The player subsystem's registration list.

namespace engine::reflect {
class Registry;
}

namespace game {
void RegisterPlayerTypes(engine::reflect::Registry& registry);
}  // namespace game
