#pragma once
// The mini-games subsystem's registration list.

namespace engine::reflect {
class Registry;
}

namespace game {
void RegisterMinigamesTypes(engine::reflect::Registry& registry);
}  // namespace game
