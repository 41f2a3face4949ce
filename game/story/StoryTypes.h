#pragma once
// The story-scripting subsystem's registration list.

namespace engine::reflect {
class Registry;
}

namespace game {
void RegisterStoryTypes(engine::reflect::Registry& registry);
}  // namespace game
