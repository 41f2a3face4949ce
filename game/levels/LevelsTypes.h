#pragma once
// The level scripts' registration list.

namespace engine::reflect {
class Registry;
}

namespace game {
void RegisterLevelsTypes(engine::reflect::Registry& registry);
}  // namespace game
