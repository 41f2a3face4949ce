#pragma once
// A small set of components used by the sample scene: it shows (and the scenario tests prove) that data,
// the frame, routines, event lists, taps and named buttons work together end to end.

namespace engine::reflect {
class Registry;
}

namespace game {
void RegisterSampleTypes(engine::reflect::Registry& registry);
}  // namespace game
