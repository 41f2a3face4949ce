#pragma once

namespace engine {
namespace reflect {
class Registry;
}

/// Registers the tween module's enums, records and components, in a fixed order.
void RegisterTweenTypes(reflect::Registry& registry);

}  // namespace engine
