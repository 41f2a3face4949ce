#pragma once

namespace engine {
namespace reflect {
class Registry;
}

/// Registers the audio components and the "clip" asset kind, in a fixed order.
void RegisterAudioTypes(reflect::Registry& registry);

}  // namespace engine
