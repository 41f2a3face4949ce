#pragma once
// The cutscene subsystem's registration list: cutscene control and the game's own track kinds.

namespace engine::reflect {
class Registry;
}

namespace game {
void RegisterCutsceneTypes(engine::reflect::Registry& registry);
}  // namespace game
