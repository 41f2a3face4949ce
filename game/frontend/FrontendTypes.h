#pragma once
// The front end's registration list: boot screen, main menu, menu music, the level selection, and the
// character shop with its wardrobe.

namespace engine::reflect {
class Registry;
}

namespace game {
void RegisterFrontendTypes(engine::reflect::Registry& registry);
}  // namespace game
