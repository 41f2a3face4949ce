#pragma once
// The save file and wallet components' registration list.

namespace engine::reflect {
class Registry;
}

namespace game {
void RegisterSaveTypes(engine::reflect::Registry& registry);
}  // namespace game
