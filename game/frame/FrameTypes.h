#pragma once
// The frame and progression subsystem's registration list.

namespace engine::reflect {
class Registry;
}

namespace game {
void RegisterFrameTypes(engine::reflect::Registry& registry);
}  // namespace game
