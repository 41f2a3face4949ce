#pragma once
// The front end's registration list: boot screen, main menu, menu music and the level selection.

namespace engine::reflect {
class Registry;
}

namespace game {
void RegisterFrontendTypes(engine::reflect::Registry& registry);
}  // namespace game
