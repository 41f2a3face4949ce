#pragma once

namespace engine {
namespace reflect {
class Registry;
}

/// Registers the timeline module's director, receivers, track kinds and the "timeline" asset kind, in a
/// fixed order.
void RegisterTimelineTypes(reflect::Registry& registry);

}  // namespace engine
